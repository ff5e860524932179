#pragma once
// Test-only control of the running program, for the end-to-end tests (tests/app).
//
// Off unless the environment holds TORVIN_TEST_HOOKS=1. Then the program writes "ready" on a
// line of its standard output once the main window is shown, and takes one command a line
// from its standard input, each acted out on the real widgets:
//
//   click NAME [left|right] [at FX FY]
//                a click (press and release, left unless told) on the main window's control
//                NAME, in its middle or at FX, FY (fractions of its width and height, 0..1);
//                "FORM.NAME" for a control of another loaded window ("CmdSetupF.Command4")
//   type FORM.NAME TEXT
//                the control NAME of the loaded window FORM takes the focus, then each
//                character of TEXT is typed into it as a key press and release
//   echo TEXT    writes TEXT on a line of standard output (the program serves its input)
//   notices      writes "message area TEXT" (the main window's message area as shown), a
//                line "notice TEXT | DETAIL" for each notice standing, oldest first, and
//                "notices end"
//   menu NAME    chooses the main window's menu item NAME ("menu exit": Setup > Exit)
//   close        closes the main window as its close box does
//   answer       answers the message box on top as its close box does; taken at once, also
//                while the start-up shows a message (the others wait for "ready")
//   modal        writes "modal none", or "modal over the main window: TEXT" ("over
//                nothing" while the main window is not shown) for the message box on top;
//                taken at once as "answer" is
//   where NAME   writes "where X Y W H INNER", the place in screen pixels of the window
//                NAME ("CommForm": its frame, and the top of its inner area under its title
//                and menu bar), or "where X Y W H" of its menu item ("CommForm.speed", in
//                its menu bar or its open menu), or "where none" while it is not shown
//   sync         serves every event the window system sent so far, then writes "synced
//                NAME" with the active window's name ("-" for none)
//   grab PATH    saves a picture of the whole screen as PNG; writes "grab saved" or
//                "grab failed"
//
// Unknown commands are reported on standard error and ignored.
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

class TestHooks {
 public:
  TestHooks();
  ~TestHooks();
  TestHooks(const TestHooks&) = delete;
  TestHooks& operator=(const TestHooks&) = delete;
  // The main window is shown: commands are taken from now on.
  void Started();

 private:
  void readCommands();
  std::unique_ptr<QSocketNotifier> input_;
  std::string pending_;
  bool started_ = false;
  std::vector<std::string> waiting_;  // commands that came before "ready"
};
