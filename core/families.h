#pragma once
// How the parts of the program plug into the main window without the core knowing
// them. app/main.cpp (or a test) calls these registrations before the main window is
// created:
//
//  - a report family registers its module window under the Tag of its menu item
//    (10 "СЗВ-М", 20 "4-ФСС", 30 "РСВ", 40 "6-НДФЛ", 50 "2-НДФЛ", 60 "РСВ-1",
//    70 "ВЕРТАН"). Choosing the item releases the open module window and calls
//    Create(owner) (the constructor re-creates the family's data modules and builds
//    the window; the main window then shows it as its only, maximised MDI child
//    without border icons, tagged with the item's Tag) and OpenRegister(window).
//    A family without a registration: its item opens nothing.
//        RegisterFamilyWindow<TASZVM_mf>(MenuTag::Szvm);
//  - a drop-down item or the work date registers the command that opens its window
//    under (top item's Tag, item's Tag): (80,10) "Работники", (80,20) "Организация",
//    (90,10) "Резерв", (90,20) "Архивы", (90,30) "Программа", (100,10) "О программе",
//    (110,0) the work date. After the command the main window reopens the menu at
//    the item.
//  - shared data modules (created after the connection data module, owned by the
//    main window, freed before it, in reverse order) and what runs after each
//    successful connection or once after the first one.
//
// A family sees the main window only through IMainWindow (core/mainwindow.h): a module
// window closing itself with Esc calls MainWindow()->ModuleClosed(Tag), which shows
// p1, clears lDV and focuses the family's menu item.
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// The Tags of the main menu's items. A top item's Tag is its position times ten; a
// drop-down item's Tag counts within its top item.
namespace MenuTag {
enum : int {
    Szvm = 10,        // "СЗВ-М"
    Fss4 = 20,        // "4-ФСС"
    Rsv = 30,         // "РСВ"
    Ndfl6 = 40,       // "6-НДФЛ"
    Ndfl2 = 50,       // "2-НДФЛ"
    Rsv1 = 60,        // "РСВ-1"
    Personified = 70, // "ВЕРТАН"
    Books = 80,       // "Справочники"
    Service = 90,     // "Сервис"
    Help = 100,       // "Справка"
    WorkDate = 110,   // the work date (the last item)
};
}
// Drop-down items, under their top item.
namespace BooksTag { enum : int { Employees = 10, Organisation = 20 }; }
namespace ServiceTag { enum : int { Backup = 10, Archive = 20, Settings = 30 }; }
namespace HelpTag { enum : int { About = 10 }; }

struct TFamilyRegistration {
    int Tag = 0;
    std::function<QWidget *(QWidget *owner)> Create;
    std::function<void(QWidget *window)> OpenRegister;
};

// Replaces an earlier registration with the same Tag.
void RegisterFamily(const TFamilyRegistration &family);
const TFamilyRegistration *FindFamily(int tag);
void UnregisterFamily(int tag);

// T has a constructor T(QWidget *owner) and a member OpenRegister().
template <class T>
void RegisterFamilyWindow(int tag)
{
    RegisterFamily({tag, [](QWidget *owner) -> QWidget * { return new T(owner); },
                    [](QWidget *w) { static_cast<T *>(w)->OpenRegister(); }});
}

// Commands of the drop-down items and of the work date.
void RegisterMenuCommand(int topTag, int tag, std::function<void()> command);
const std::function<void()> *FindMenuCommand(int topTag, int tag);
void UnregisterMenuCommand(int topTag, int tag);

// A further shared data module: created by the main window after the connection
// data module, Tdm and Tpp_dm, in registration order.
void RegisterDataModule(std::function<QObject *(QObject *owner)> create);
const std::vector<std::function<QObject *(QObject *owner)>> &DataModuleFactories();

// Runs after every successful connection of the main window, once the organisation
// row (dm->qS_OFF) is open.
void RegisterAfterConnect(std::function<void()> afterConnect);
const std::vector<std::function<void()>> &AfterConnectHooks();

// Runs once per run, after the first successful connection (the version check).
void RegisterAfterFirstConnect(std::function<void()> hook);
const std::vector<std::function<void()>> &AfterFirstConnectHooks();

// Forgets every registration (tests).
void ClearRegistrations();
