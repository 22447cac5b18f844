#include "core/books/z_workdate_bk.h"

#include "core/main_fm.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"

Tz_WorkDate_bk::Tz_WorkDate_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("z_WorkDate_bk"));
    resize(220, 110);
    dWorkDate = new TZRDateTimeEditEh(pBlank);
    dWorkDate->setObjectName(QStringLiteral("dWorkDate"));
    dWorkDate->setGeometry(50, 16, 100, 21);
    dWorkDate->Caption()->CaptionField = false;
    dWorkDate->Caption()->setCaption(QString());
}

void Tz_WorkDate_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Рабочая дата"));
    Buttons = bbSave;
    // Editable, with its calendar behind the button, Ins and Alt+Down.
    if (!m_setUp) {
        m_setUp = true;
        SetupDateEdit(dWorkDate, QString(), nullptr, true);
    }
    Tzr_bk::FormShow();
    dWorkDate->setDate(Main_fm ? Main_fm->WorkDate : QDate::currentDate());
    dWorkDate->setFocus();
}

void Tz_WorkDate_bk::BookSave()
{
    // A date typed that the calendar does not have is told as such, and the date
    // from before the typing comes back, before anything is saved.
    if (!ZRFinishEditing(this))
        return;
    const QDate date = dWorkDate->date();
    if (!date.isValid()) {
        ShowError(QStringLiteral("Укажите дату"));
        dWorkDate->setFocus();
        return;
    }
    if (Main_fm)
        Main_fm->SetWorkDate(date);
    Tzr_bk::BookSave();
}
