#pragma once
// Shared between the view's files; not for other code.
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/ui/qt/view.h"

namespace ui::qt::detail {

class FormBinding;

class ViewImpl : public ui::detail::ViewHooks {
 public:
  // Bindings left at static destruction while the application object still stands come from
  // an exit() inside the event loop (Qt's own, for a display gone): Qt's globals are being
  // torn down, so no widget is touched then.
  ~ViewImpl() override;
  void formShown(ui::Form& f) override;
  void runModal(ui::Form& f) override;

  FormBinding* bindForm(ui::Form& f);
  Binding* bindControl(ui::Control& c);
  Binding* bindingOf(const ui::Control* c) const;
  void drop(ui::Control& c);        // the control is going away
  void rebuild(ui::Control& c);     // make the widget again (a TextBox turning multi-line)
  void dropAll();
  // Unhooks every control from its binding and lets the bindings and widgets go unfreed.
  void abandonAll();

  std::unordered_map<const ui::Control*, std::unique_ptr<Binding>> bindings;
  std::map<std::type_index, Factory> factories;
};

ViewImpl& view();
std::unique_ptr<Binding> MakeStandard(ui::Control& c, QWidget* parent);
void BuildMenus(ui::Form& f, FormBinding& fb);
ui::Dialogs* QtDialogs();

}  // namespace ui::qt::detail
