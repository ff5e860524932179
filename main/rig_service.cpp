#include "main/rig_service.h"

#include "main/rig_form.h"
#include "platform/ui/dialogs.h"

namespace mainwin {

namespace {
constexpr const char* Service = "HRD_RADIO_000";
constexpr const char* Topic = "HRD_CAT";
}  // namespace

void RigService::INITDDE() {
  if (dde_) return;
  auto instance = std::make_unique<dde::Instance>();
  // the callback reaches the main window through the registry, so it never outlives it
  auto callback = [](const dde::Transaction& t) {
    auto* main = ui::Forms::find<RigForm>();
    return main ? main->HandleDDECallback(t) : dde::Result::NoData();
  };
  if (!instance->Initialize(callback)) {
    ui::MsgBox("DDE Did not Initialize", ui::vbOKOnly);
    return;
  }
  dde_ = std::move(instance);
  if (dde_->Connect(Service, Topic)) {
    DdeReady = true;
    return;
  }
  if (dde_->NameService(Service, dde::Dns::Register)) DdeReady = true;
}

void RigService::DDEUnload() {
  if (!dde_) return;
  if (DdeReady) dde_->NameService(Service, dde::Dns::Unregister);
  dde_->Uninitialize();
  dde_.reset();
  DdeReady = false;
}

dde::Result RigService::HandleDDECallback(const dde::Transaction& t) {
  DdeBusy = true;
  dde::Result r = dde::Result::NoData();
  if (t.type == dde::Xtyp::Connect) r = dde::Result::Value(1);
  DdeBusy = false;
  return r;
}

}  // namespace mainwin
