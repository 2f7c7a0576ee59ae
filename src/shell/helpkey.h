#pragma once
// The F1 key in every window of the program: the pop-up help of the control that has the
// focus, shown beside that control. A control without help of its own takes the help of the
// nearest control around it that has some; where none has, F1 opens the contents of the
// program help, so that the key always answers.

class QWidget;

namespace nelbo {

void ShowFocusedHelp(QWidget* focused);

// Answers F1 with ShowFocusedHelp in every window, before the window's controls see the key.
// Installing it again changes nothing.
void InstallF1Help();

} // namespace nelbo
