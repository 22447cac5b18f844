/*
 * Shows the program's own version date beside the latest one stored in the database, and opens the
 * maker's pages in the system's browser. The constructor builds the labels and page buttons once;
 * FormShow then fills in the version texts, reading the latest date through the query of zr_dm.
 * Key presses on the page buttons pass through eventFilter first, which handles arrows and Return
 * and leaves the rest to the base class.
 */
#include "core/books/z_about_bk.h"

#include "core/main_fm.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "core/zropen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QString Tz_About_bk::ProductPage()
{
    return TMain_fm::SiteAddress() + QStringLiteral("/product");
}

QString Tz_About_bk::DocumentationPage()
{
    return TMain_fm::SiteAddress() + QStringLiteral("/docs");
}

QString Tz_About_bk::SupportMail()
{
    return QStringLiteral("support@vertan.example.org");
}

Tz_About_bk::Tz_About_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("z_About_bk"));
    resize(330, 380);
    auto *layout = new QVBoxLayout(pBlank);
    // Returns the label so that the two version lines can be kept and rewritten in FormShow; the
    // others stay as built.
    auto line = [&](const QString &text, const char *name = nullptr) {
        auto *l = new QLabel(text, pBlank);
        l->setAlignment(Qt::AlignCenter);
        if (name)
            l->setObjectName(QLatin1String(name));
        layout->addWidget(l);
        return l;
    };
    line(QStringLiteral("Уважаемый пользователь!!!"));
    line(QStringLiteral("Вы работаете с программой"));
    line(QStringLiteral("ZR · ПФР ФСС НДФЛ"));
    lVer = line(QStringLiteral("версия от"), "lVer");
    lLastVer = line(QStringLiteral("последняя от"), "lLastVer");
    line(QStringLiteral("С вопросами и предложениями"));
    line(QStringLiteral("обращайтесь на e-mail"));
    line(SupportMail());
    auto button = [&](const QString &text, void (Tz_About_bk::*click)(), const char *name) {
        auto *b = new QPushButton(text, pBlank);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, click);
        // A page button is pressed only where it has the keyboard (Return below): it
        // never takes the dialog's default look from "Закрыть".
        b->setAutoDefault(false);
        // Without the filter the button's arrow and Return keys would not reach eventFilter below.
        b->installEventFilter(this);
        layout->addWidget(b);
        return b;
    };
    bUpdat = button(QStringLiteral("Обновление"), &Tz_About_bk::bUpdatClick, "bUpdat");
    bDokum = button(QStringLiteral("Документация"), &Tz_About_bk::bDokumClick, "bDokum");
    bZorv = button(TMain_fm::SiteAddress(), &Tz_About_bk::bZorvClick, "bZorv");
}

void Tz_About_bk::bUpdatClick()
{
    OpenWithSystem(ProductPage(), this);
}

void Tz_About_bk::bDokumClick()
{
    OpenWithSystem(DocumentationPage(), this);
}

void Tz_About_bk::bZorvClick()
{
    OpenWithSystem(TMain_fm::SiteAddress(), this);
}

void Tz_About_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  О программе"));
    Buttons = bbClose;
    Tzr_bk::FormShow();
    pLeft->hide();
    AlignClose();
    lVer->setText(QStringLiteral("версия от ") + (zr_dm ? zr_dm->VersionText : QString()));
    // The bare text is set first, so it is what remains when there is no connection or the query
    // throws.
    lLastVer->setText(QStringLiteral("последняя от"));
    if (zr_dm && zr_dm->Connected) {
        try {
            zr_dm->q.close();
            // This query object belongs to zr_dm, so it is closed before use and again on both the
            // normal and the failing path.
            zr_dm->q.setSelectSql(QStringLiteral("select UVER from s_off"));
            zr_dm->q.open();
            // An empty s_off gives a null value, shown like a date not yet known.
            const QVariant uver = zr_dm->q.isEmpty() ? QVariant() : zr_dm->q.value(QStringLiteral("UVER"));
            zr_dm->q.close();
            // No check yet: the date's place is shown empty, dots and all.
            lLastVer->setText(QStringLiteral("последняя от ") + DateVarText(uver, QStringLiteral("dd.mm.yyyy"), true));
        } catch (const std::exception &) {
            zr_dm->q.close();
        }
    }
    // The window opens with the keyboard on "Закрыть", drawn as the button Return presses.
    bCancel->setDefault(true);
    bCancel->setFocus();
}

void Tz_About_bk::resizeEvent(QResizeEvent *e)
{
    Tzr_bk::resizeEvent(e);
    // Repeated after the base class has handled the resize, because the right edge moves with the
    // width of pBlank.
    AlignClose();
}

void Tz_About_bk::AlignClose()
{
    // "Закрыть" ends where the page buttons above it end, not on the window's edge.
    const int right = pBlank->x() + pBlank->width() - pBlank->layout()->contentsMargins().right();
    // With pBlank at x 0, 330 wide and a right margin of 9, right is 321; a pRight 80 wide then
    // moves to x 241.
    pRight->move(right - pRight->width(), pRight->y());
}

bool Tz_About_bk::eventFilter(QObject *o, QEvent *e)
{
    // Arrow keys move between the buttons.
    if (e->type() == QEvent::KeyPress && qobject_cast<QPushButton *>(o)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Right) {
            focusNextChild();
            // Returning true ends the handling here, so the button does not act on the arrow a
            // second time.
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Left) {
            focusPreviousChild();
            return true;
        }
        // Return on bCancel is left to the base class.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && o != bCancel) {
            // click() emits clicked, so the key runs the same slot as the mouse.
            static_cast<QPushButton *>(o)->click();   // the page button that has the keyboard
            return true;
        }
    }
    return Tzr_bk::eventFilter(o, e);
}
