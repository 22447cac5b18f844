#pragma once
// Base of module windows, report windows, list windows, pickers and import windows.
// The window owns a parameter bag that its caller fills before showing it and reads
// after it closes, a list of result columns (a picker copies them from the chosen row
// into the bag) and a data source that the descendant binds its grid to.
//
//     auto *fm = new TS_PASPO_fm(this);
//     fm->Prms->SetValue("STS_", QVariant());
//     fm->exec();
//     const QVariant ins = fm->Prms->GetValue("INS");   // null: nothing chosen
//     fm->deleteLater();
#include "core/prms.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class DataSet;
class DataSource;
class QAction;

// A window that is not a TCustom_fm but keeps a bag of its own hands it out through
// this interface, so that CreateFormWithParams can return it.
class IPrmsHolder {
public:
    virtual ~IPrmsHolder() = default;
    virtual TPrms *GetPrms() = 0;
};

class TCustom_fm : public QDialog, public IPrmsHolder {
    Q_OBJECT
public:
    explicit TCustom_fm(QWidget *owner = nullptr);
    ~TCustom_fm() override;

    ::DataSet *DataSet = nullptr;        // the dataset the window lists; not owned
    ::DataSource *DataSource = nullptr;  // owned by the window
    QStringList ResultFields;
    TPrms *Prms = nullptr;               // owned by the window

    TPrms *GetPrms() override { return Prms; }

    // A new menu item (an action) with that tag, caption and click handler: no
    // shortcut, not checked, enabled. Module windows build their pop-up menus with it.
    QAction *NewMenuItem(int tag, const QString &caption, std::function<void()> onClick);
};
