#include "core/books/z_service.h"

#include "core/books/z_about_bk.h"
#include "core/books/z_archive.h"
#include "core/books/z_backup.h"
#include "core/books/z_progr_bk.h"
#include "core/books/z_workdate_bk.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/vercheck.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrexport.h"
#include "core/zrforms.h"

bool CheckServiceFolder(const QString &folder)
{
    // A folder that can only be read (a read-only disk, another account's folder)
    // still lists its backups and copies, restores and opens them: only the commands
    // that write there refuse, each with its cause.
    return CheckExportFolder(folder, Main_fm ? Main_fm->p1 : nullptr, false);
}

namespace {
template <class F>
void showList()
{
    auto *fm = new F(Main_fm);
    fm->exec();
    delete fm;
}
}

void RegisterServiceWindows()
{
    // "Сервис": "Резерв", "Архивы", "Программа".
    RegisterMenuCommand(MenuTag::Service, ServiceTag::Backup, [] {
        if (zr_dm && CheckServiceFolder(zr_dm->BackupDir()))
            showList<Tz_Backup_fm>();
    });
    RegisterMenuCommand(MenuTag::Service, ServiceTag::Archive, [] {
        if (zr_dm && CheckServiceFolder(zr_dm->ArchiveDir()))
            showList<Tz_Archive_fm>();
    });
    RegisterMenuCommand(MenuTag::Service, ServiceTag::Settings, [] {
        Tz_Progr_bk *bk = nullptr;
        if (ShowBook(bk, 0, Main_fm ? Main_fm->p1 : nullptr, nullptr) == Tzr_bk::mrOk) {
            if (Main_fm) {
                Main_fm->SetTitle(dm && dm->qS_OFF.isActive() && !dm->qS_OFF.isEmpty()
                                      ? dm->qS_OFF.fieldByName(QStringLiteral("ORG"))->asString()
                                      : QString());
                Main_fm->BuildMainMenu(Main_fm->MainMenu);
            }
        } else if (zr_dm) {
            // Closed unsaved over a lost connection: the program connects again with
            // the settings as they stand (the menus and title follow), or says why not.
            zr_dm->ReconnectIfLost();
        }
    });
    // "Справка": "О программе".
    RegisterMenuCommand(MenuTag::Help, HelpTag::About, [] {
        Tz_About_bk *bk = nullptr;
        ShowBook(bk, 0, Main_fm ? Main_fm->p1 : nullptr, nullptr);
    });
    // The work date.
    RegisterMenuCommand(MenuTag::WorkDate, 0, [] {
        Tz_WorkDate_bk *bk = nullptr;
        ShowBook(bk, 0, Main_fm ? Main_fm->p1 : nullptr, nullptr);
    });
    RegisterAfterFirstConnect([] { TVerCheckThread::StartForProgram(zr_dm); });
}
