#pragma once
// The table export lives in a later folder; the program installs its writers here at start-up
// (tests install their own), and the table window's Save As drives them.

#include "platform/win/dialogs.h"
#include "platform/win/hook.h"
#include "platform/win/writeprogress.h"

#include <QObject>
#include <QString>

#include <functional>

namespace nelbo {

class TDBGrid;

// What the window hears of a running export object, and its way to stop it.
struct ExportEvents {
    std::function<void()> FileStart;
    std::function<void(qint32 curr_row)> FileProgress;
    std::function<void()> FileEnd;
    std::function<void()> FileCancel;
    // Set by the saver while its export object runs: asks it to stop (the object's Cancel).
    std::function<void()> Stop;
};

// How a save ended.
enum class SaveEnd {
    Finished,
    Stopped, // by Stop or Esc, or by its window closed
    Failed,  // on a failure, already shown with its reason
};

struct GridSaverHooks {
    // The save dialog's file types, default entry, folder and file name.
    Hook<FileDialogOptions()> DialogOptions{"GridSaver.DialogOptions"};
    // The type of a chosen path, as typed.
    Hook<QString(const QString& path)> TypeOf{"GridSaver.TypeOf"};
    // True for the types the grid's own writers and the XML writer save; false for the
    // export object's.
    Hook<bool(const QString& type)> SavesDirectly{"GridSaver.SavesDirectly"};
    // The direct writers: all rows or the selected ones, telling `progress` how far they have
    // come and stopping when it answers false; they give how the save ended, and raise the
    // errors of the XML writer.
    Hook<SaveEnd(TDBGrid& grid, const QString& path, const QString& type, const WriteProgress& progress)> SaveDirect{
        "GridSaver.SaveDirect"};
    // The export object: made for the grid, path, type and row count, its events sent to
    // `events` (which also receives its Stop), saved; gives how the save ended.
    Hook<SaveEnd(TDBGrid& grid, const QString& path, const QString& type, long long rowCount, ExportEvents& events)>
        SaveThroughExportObject{"GridSaver.SaveThroughExportObject"};
    // The closing message of the export object's route: "Saving aborted" or "Finished Saving!".
    Hook<void(bool aborted)> ShowOutcome{"GridSaver.ShowOutcome"};
};

inline GridSaverHooks GridSaver;

// The export object's route for GridSaverHooks over an export object class (Qt signals
// FileStart, FileProgress(qint32), FileEnd and FileCancel; Cancel and Failed members; Save()), each
// object prepared by prepare(object, grid, path, type, rowCount) before it saves:
//
//     GridSaver.SaveThroughExportObject = ExportObjectRoute<ivrasave>(PrepareExport);
template <class ExportObject, class Prepare>
auto ExportObjectRoute(Prepare prepare)
{
    return [prepare](TDBGrid& grid, const QString& path, const QString& type, long long rowCount,
                     ExportEvents& events) {
        ExportObject save;
        QObject::connect(&save, &ExportObject::FileStart, [&events] {
            if (events.FileStart)
                events.FileStart();
        });
        QObject::connect(&save, &ExportObject::FileProgress, [&events](qint32 row) {
            if (events.FileProgress)
                events.FileProgress(row);
        });
        QObject::connect(&save, &ExportObject::FileEnd, [&events] {
            if (events.FileEnd)
                events.FileEnd();
        });
        QObject::connect(&save, &ExportObject::FileCancel, [&events] {
            if (events.FileCancel)
                events.FileCancel();
        });
        struct StopWhileSaving {
            ExportEvents& events;
            ~StopWhileSaving() { events.Stop = nullptr; }
        } stopping{events};
        events.Stop = [&save] { save.Cancel = true; };
        prepare(save, grid, path, type, rowCount);
        save.Save();
        return save.Failed ? SaveEnd::Failed : save.Cancel ? SaveEnd::Stopped : SaveEnd::Finished;
    };
}

} // namespace nelbo
