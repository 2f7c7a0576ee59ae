#pragma once
// What the reference windows (maps, documents) share: their place as child windows of the main
// window's work area, their Tools menu entries and their buttons.

#include <QPointer>

#include <functional>

class QMdiSubWindow;
class QPushButton;
class QString;
class QWidget;

namespace nelbo {

// Puts form into the work area as a child window that is deleted when it closes; activate
// runs each time it becomes the active child window, deactivate when another child window
// takes its place. Not shown yet.
QMdiSubWindow* AddReferenceChild(QWidget* form, std::function<void()> activate, std::function<void()> deactivate);

// Shows the child window of form maximised and makes it the active one (which runs its
// activate when it was not active).
void ShowReferenceChild(QWidget* form);

// Shows the one window of its kind that openWindow tracks, making and loading it first when
// there is none; a window that closed as it loaded (what it needs cannot be read) is not shown.
template <class Form> void ShowOnlyReferenceChild(QPointer<Form>& openWindow)
{
    if (!openWindow) {
        auto* window = new Form;
        openWindow = window;
        AddReferenceChild(window, [window] { window->Activate(); }, [window] { window->Deactivate(); });
        window->Load();
    }
    if (openWindow)
        ShowReferenceChild(openWindow);
}

// The main window's Tools menu entries that open a reference window, by their place in the menu.
enum class ToolsEntry { QuickReports = 0, PdfMaps = 2 };

// Enables or disables the Tools menu entry that opens a reference window: disabled while that
// window is the active one.
void EnableMainToolsEntry(ToolsEntry entry, bool enabled);

// A button with a bold caption, as the reference windows' button panels show them.
QPushButton* BoldButton(const QString& caption, const QString& name);

} // namespace nelbo
