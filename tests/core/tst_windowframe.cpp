// The window scaffolding: the widgets a spec asks for, under the names and in the
// places the windows and their tests rely on, kept in the window's members.
#include "core/windowframe.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A window with every member the builder fills.
struct FullWindow : QDialog {
    // The pointers start null, so a test can tell a widget the builder made from one it left out:
    // a member still null after the build was not asked for by the spec.
    QWidget *p1 = nullptr, *p2 = nullptr, *pGridFooter2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbDel = nullptr, *tbLeft = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFilter = nullptr, *lFIO_G = nullptr, *lIns = nullptr, *lDel = nullptr, *lInd = nullptr;
};

// The widgets and stretches of a box layout in order; a stretch reads "|".
QStringList Items(QLayout *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *it = l->itemAt(i);
        if (QWidget *w = it->widget()) {
            auto *label = qobject_cast<QLabel *>(w);
            // The object name wins over a label's text, and an unnamed widget that is no label
            // reads "?". A hint label that reads as its text therefore has no object name.
            r << (!w->objectName().isEmpty() ? w->objectName() : label ? label->text() : QStringLiteral("?"));
        } else {
            // An item without a widget lands here. A nested layout would read "|" as well, so rows
            // that hold one are taken apart with itemAt() instead.
            r << QStringLiteral("|");
        }
    }
    return r;
}

QStringList Buttons(QToolBar *bar)
{
    QStringList r;
    // QToolBar keeps its own overflow button as a direct child, under a name that starts with
    // "qt_". It is skipped so that the list holds just the tools of the spec, in the order they
    // were added.
    for (QToolButton *b : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (!b->objectName().startsWith(QLatin1String("qt_")))
            r << b->objectName();
    return r;
}

} // namespace

// Q_OBJECT stands in a .cpp here, so the moc output has to be included after the class, at the end
// of the file.
class TestWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void fullFrame()
    {
        FullWindow w;
        // A hint may come without a member, as " Bs" does, and still gets its label. One with
        // empty text and a member, as lInd, makes an empty label that the window can fill later.
        const WindowFrame f = BuildWindowFrame(&w, {.tools = {{"tbIns", &w.tbIns}, {"tbDel", &w.tbDel}},
                                                    .rightTools = {{"tbLeft", &w.tbLeft}},
                                                    .filter = true,
                                                    .footer = WindowFrameSpec::FooterLabel,
                                                    .leftHints = {{"  Ins", &w.lIns}, {" Bs"}, {" Del", &w.lDel}},
                                                    .rightHints = {{"p  "}, {QString(), &w.lInd}}});
        QVERIFY(w.p1 && w.tb1 && w.tb2 && w.g && w.lFilter && w.lFIO_G && w.p2);
        // FooterLabel puts lFIO_G straight into the window's layout, so no footer panel is made.
        QCOMPARE(w.pGridFooter2, nullptr);
        QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("tbIns")), w.tbIns);
        QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("tbLeft")), w.tbLeft);
        QCOMPARE(w.findChild<DBGrid *>(QStringLiteral("g")), w.g);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lFIO_G")), w.lFIO_G);
        QCOMPARE(Buttons(w.tb1), QStringList({"tbIns", "tbDel"}));
        QCOMPARE(Buttons(w.tb2), QStringList({"tbLeft"}));
        QCOMPARE(w.tbIns->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The filter sits right after tb1, tb2 at the far right.
        w.tb1->setObjectName(QStringLiteral("tb1"));
        // Without a name a bar would read "?" in Items, and the two could not be told apart.
        w.tb2->setObjectName(QStringLiteral("tb2"));
        QCOMPARE(Items(w.p1->layout()), QStringList({"tb1", "lFilter", "|", "tb2"}));
        QCOMPARE(Items(f.root), QStringList({"?", "g", "lFIO_G", "p2"}));
        // Index 1 is the grid in the list above: it takes the spare height while the other rows
        // keep theirs.
        QCOMPARE(f.root->stretch(1), 1);
        // The last entry is lInd, whose text is empty. The stretch between " Del" and "p  " pushes
        // the right hints to the far edge.
        QCOMPARE(Items(w.p2->layout()), QStringList({"  Ins", " Bs", " Del", "|", "p  ", ""}));
        QCOMPARE(w.lIns->text(), QStringLiteral("  Ins"));
        QCOMPARE(w.lDel->text(), QStringLiteral(" Del"));
        QCOMPARE(w.lInd->parentWidget(), w.p2);
        // The spec names no hintMargins, so these are the builder's defaults.
        QCOMPARE(w.p2->layout()->contentsMargins(), QMargins(4, 2, 4, 2));
    }

    void panelFooterWithoutRightBar()
    {
        FullWindow w;
        BuildWindowFrame(&w, {.tools = {{"tbIns", &w.tbIns}},
                              .textOnly = true,
                              .footer = WindowFrameSpec::FooterPanel,
                              .footerMargins = QMargins(2, 1, 2, 1),
                              .footerStretch = 1,
                              .leftHints = {{"  Ins", &w.lIns}}});
        QCOMPARE(w.tb2, nullptr);
        QCOMPARE(w.lFilter, nullptr);
        QCOMPARE(w.tbIns->toolButtonStyle(), Qt::ToolButtonTextOnly);
        QVERIFY(w.pGridFooter2);
        QCOMPARE(w.lFIO_G->parentWidget(), w.pGridFooter2);
        // stretch() belongs to the box layouts and not to QLayout, hence the cast.
        auto *footer = static_cast<QHBoxLayout *>(w.pGridFooter2->layout());
        QCOMPARE(footer->contentsMargins(), QMargins(2, 1, 2, 1));
        QCOMPARE(footer->stretch(0), 1);
        // The stretch follows the left hints even with no right hints, which keeps them at the
        // left edge.
        QCOMPARE(Items(w.p2->layout()), QStringList({"  Ins", "|"}));
    }

    // A tool bar straight above the grid: no top panel; alone it is a row of the
    // window, with a right bar the two share a row with a stretch between. Hints
    // may keep the style's margins.
    void toolBarWithoutTopPanel()
    {
        FullWindow w;
        // The third value of a tool gives it a picture. tbIns has one and tbDel has none, which
        // the icon checks below tell apart.
        const WindowFrame f = BuildWindowFrame(&w, {.topPanel = false,
                                                    .tools = {{"tbIns", &w.tbIns, 10}, {"tbDel", &w.tbDel}},
                                                    .leftHints = {{"  Ins", &w.lIns}},
                                                    .hintMargins = std::nullopt});
        QCOMPARE(w.p1, nullptr);
        QCOMPARE(w.tb2, nullptr);
        QCOMPARE(w.tb1->parentWidget(), &w);
        w.tb1->setObjectName(QStringLiteral("tb1"));
        // No footer is asked for, so the hint panel follows the grid directly.
        QCOMPARE(Items(f.root), QStringList({"tb1", "g", "p2"}));
        QCOMPARE(Buttons(w.tb1), QStringList({"tbIns", "tbDel"}));
        QVERIFY(!w.tbIns->icon().isNull());
        QVERIFY(w.tbDel->icon().isNull());
        // With nullopt the builder must not set its own 4, 2, 4, 2, and the layout keeps what the
        // style gives.
        QVERIFY(w.p2->layout()->contentsMargins() != QMargins(4, 2, 4, 2));

        FullWindow two;
        const WindowFrame t = BuildWindowFrame(&two, {.topPanel = false,
                                                      .tools = {{"tbIns", &two.tbIns}},
                                                      .rightTools = {{"tbLeft", &two.tbLeft}}});
        QCOMPARE(two.p1, nullptr);
        QVERIFY(two.tb2);
        // The two bars count as one item here, because they share a nested row.
        QCOMPARE(t.root->count(), 3);
        QLayout *row = t.root->itemAt(0)->layout();
        QVERIFY(row);
        two.tb1->setObjectName(QStringLiteral("tb1"));
        two.tb2->setObjectName(QStringLiteral("tb2"));
        QCOMPARE(Items(row), QStringList({"tb1", "|", "tb2"}));
        QCOMPARE(row->contentsMargins(), QMargins(0, 0, 0, 0));
    }

    // A window opens with the keyboard in its list, whichever bars stand above it,
    // and Tab never stops on a tool button.
    void keyboardStartsInTheList()
    {
        for (const bool topPanel : {true, false}) {
            FullWindow w;
            BuildWindowFrame(&w, {.topPanel = topPanel,
                                  .tools = {{"tbIns", &w.tbIns}, {"tbDel", &w.tbDel}},
                                  .rightTools = {{"tbLeft", &w.tbLeft}}});
            w.show();
            QApplication::setActiveWindow(&w);
            // focusWidget() is null until the application has an active window, so the focus can
            // be read only after this wait.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(QApplication::focusWidget(), w.g);
            QTest::keyClick(w.g, Qt::Key_Tab);
            for (QToolButton *b : {w.tbIns, w.tbDel, w.tbLeft})
                QVERIFY(!b->hasFocus());
        }
    }
};

TESTKIT_MAIN(TestWindowFrame)
#include "tst_windowframe.moc"
#include "testkit/suite.h"
