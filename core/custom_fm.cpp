#include "core/custom_fm.h"
#include "core/zrfuncs.h"
#include "core/zrguard.h"

#include "platform/db/datasource.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"

#include <QAction>

TCustom_fm::TCustom_fm(QWidget *owner) : QDialog(owner)
{
    Prms = new TPrms;
    DataSource = new ::DataSource(nullptr, this);
    ZRInstallCommandGuard();     // no command runs past a figure the window refused
    InstallDropDownMenuRules();  // a tool button's menu drops down on its first item
}

TCustom_fm::~TCustom_fm()
{
    // Freeing the data source moves the controls shown from it; their signals would
    // reach the slots of a window class already destroyed.
    SilenceDescendants(this);
    delete DataSource;
    DataSource = nullptr;
    ResultFields.clear();
    delete Prms;
    Prms = nullptr;
}

QAction *TCustom_fm::NewMenuItem(int tag, const QString &caption, std::function<void()> onClick)
{
    auto *a = new QAction(caption, this);
    a->setCheckable(false);
    a->setEnabled(true);
    setTag(a, tag);
    if (onClick)
        connect(a, &QAction::triggered, this, [f = std::move(onClick)] { f(); });
    return a;
}
