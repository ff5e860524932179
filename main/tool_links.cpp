#include "station_if/tool_links.h"

#include "keying/key_screen.h"
#include "keying/send_windows.h"
#include "platform/ui/form.h"
#include "setups/directory.h"

namespace station {

void LoadKeyScreen() { ui::Forms::get<keying::KeyScreen>(); }

bool EditMacro(int index) { return keying::EditMacro(index); }

void SendMacro(int index) { ui::Forms::get<keying::KeyScreen>().SendX(index); }

void MacroPause() { keying::MacroPause(); }

void ShowFileChooser(const std::string& requester, const std::string& source) {
  setups::FileRequester = requester;
  auto& chooser = ui::Forms::get<setups::Directory>();
  chooser.Show();
  chooser.FSource.Text = source;
}

}  // namespace station
