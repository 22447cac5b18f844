/*
 * Lets the user pick a month from an in-memory list shown under the year of the current register
 * row. ChooseMonth puts the list on the wanted month, runs the dialog and hands over Chosen, which
 * Choose fills only after the year has passed its checks. The year itself stays in the register's
 * GOD field and is not part of the result. ASZVM_dm must exist before the dialog is built, because
 * the constructor binds to its query.
 */
#include "ndfl/szvm/a16szvm_v_per_fm.h"

#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

TA16SZVM_V_PER_fm::TA16SZVM_V_PER_fm(QWidget *owner) : Tzr_fm(owner)
{
    setObjectName(QStringLiteral("A16SZVM_V_PER_fm"));
    setWindowTitle(QString());
    resize(200, 500);
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->FrameGeometry();
        // Places the window 11 pixels inside the main window's right edge and centres it
        // vertically: with a main window 1000 high and this one 500, the top lies 250 lower.
        move(m.right() - 11 - width(), m.top() + (m.height() - height()) / 2);
    }

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    eGOD = new TZREditEh(this);
    eGOD->setObjectName(QStringLiteral("eGOD"));
    eGOD->Caption()->CaptionField = false;
    eGOD->Caption()->setCaption(QStringLiteral("Год"));
    eGOD->Caption()->setCaptionWidth(40);
    auto *yearRow = new QHBoxLayout;
    yearRow->addSpacing(44);
    yearRow->addWidget(eGOD);
    root->addLayout(yearRow);

    m_register = new DataSource(ASZVM_dm->qASZVM, this);
    SetupTextEdit(eGOD, QStringLiteral("GOD"), m_register, true, QStringLiteral("9999"));

    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    g->horizontalHeader()->setVisible(false);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setTabKeyNavigation(false);
    root->addWidget(g, 1);
    MonthList = TA16SZVM_V_PER::BuildMonthTable(this);
    m_months = new DataSource(MonthList, this);
    g->setDataSource(m_months);
    AddGridColumn(g, 0, QStringLiteral("NAM"), 0, 0, QString(), QString());
    g->installEventFilter(this);

    pBottom = new QWidget(this);
    auto *labels = new QHBoxLayout(pBottom);
    labels->setContentsMargins(2, 2, 2, 2);
    for (const char *t : {"  Ent", "  ~", "b-год"})
        labels->addWidget(new QLabel(QString::fromUtf8(t), pBottom));
    labels->addStretch(1);
    root->addWidget(pBottom);

    pmGrid = new QMenu(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    aGod = new QAction(this);
    aEsc = new QAction(this);
    aEnt = new QAction(this);
    for (QAction *a : {aGod, aEsc, aEnt}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_B), aGod, [this] { eGOD->setFocus(); }, nullptr, QString());
    // Escape works in two steps: from the year it returns to the list, and from the list it closes
    // the dialog with Chosen still null.
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] {
        if (g->hasFocus())
            reject();
        else
            g->setFocus();
    }, nullptr, QString());
    // Choose throws when the year is not a number. The exception is reported here because it must
    // not travel through Qt's event loop.
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] {
        try {
            Choose();
        } catch (const std::exception &e) {
            zr_dm->aeMainException(this, e);
        }
    }, nullptr, QStringLiteral("Выбрать"));
    // setShortcuts replaces the whole list, so Return is named again beside the keypad's Enter.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // A double click goes through the action, so it gets the same checks and error handling as
    // Enter.
    connect(g, &QAbstractItemView::doubleClicked, aEnt, &QAction::trigger);
}

TA16SZVM_V_PER_fm::~TA16SZVM_V_PER_fm()
{
    // Only closes the table; as a child of the dialog it is deleted with it.
    if (MonthList)
        MonthList->close();
}

void TA16SZVM_V_PER_fm::FormShow()
{
    Tzr_fm::FormShow();
    g->setFocus();
    if (!MonthList->isEmpty())
        g->selectRow(MonthList->recNo());
}

bool TA16SZVM_V_PER_fm::eventFilter(QObject *o, QEvent *e)
{
    // While the focus is outside the list, Enter does not choose a month and the key hints are
    // greyed. aEsc is left out because it must also work from the year field. The event is only
    // observed and still reaches the base class.
    if (o == g && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        const bool on = e->type() == QEvent::FocusIn;
        aGod->setEnabled(on);
        aEnt->setEnabled(on);
        pBottom->setEnabled(on);
    }
    return Tzr_fm::eventFilter(o, e);
}

void TA16SZVM_V_PER_fm::Choose()
{
    if (MonthList->isEmpty() || MonthList->fieldByName(QStringLiteral("PER"))->asString().isEmpty())
        return;
    const QString god = ASZVM_dm->qASZVM->fieldByName(QStringLiteral("GOD"))->asString().trimmed();
    if (god.isEmpty()) {
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Год '  ' ? "), g);
        return;
    }
    bool ok = false;
    // "2016" passes, "2015" is refused with a message below, and "20a6" leaves ok false and
    // throws.
    const int year = god.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(god).toStdString());
    if (year < 2016) {
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Год < 2016"), g);
        return;
    }
    g->clearSelection();
    // The month is copied out of the list before the dialog closes, since the table does not
    // outlive the dialog.
    Chosen = TA16SZVM_V_PER::CreateFromRow(*MonthList);
    accept();
}

std::unique_ptr<TA16SZVM_V_PER> TA16SZVM_V_PER_fm::ChooseMonth(QWidget *owner, const QString &per)
{
    TA16SZVM_V_PER_fm picker(owner);
    if (!picker.MonthList->locate(QStringLiteral("PER"), per))
        picker.MonthList->first();
    picker.exec();
    // Chosen is a member and not a local variable, so it needs an explicit move; a unique_ptr
    // cannot be copied.
    return std::move(picker.Chosen);
}
