#pragma once
// The seniority code list: the official codes of one list type valid in a year,
// opened by the cards and record editors to pick a code, with a read-only card
// showing a code's validity years. The list shows either the codes (page 1) or their
// names (page 2), switched by Left and Right.
//
//     auto *fm = new TV_P00_fm(this, "P14", god, presentCode);
//     fm->exec();
//     const QVariant code = fm->Prms->GetValue("P00");   // null: nothing chosen
//     fm->deleteLater();
//
// List types: P10 interruptions of the record, P11 special working conditions, P12
// counting of the record, P13 grounds for an early pension, P14 territorial
// conditions, P15 kinds of activity, P16 counting codes.
#include "core/books/list_fm.h"
#include "core/zr_bk.h"

class TZREditEh;

class TV_P00_fm : public TList_fm {
    Q_OBJECT
public:
    // `t` the list type, `god` the year (four-digit text), `current` the present code
    // (text or null), made current when the list holds it (without regard to case).
    TV_P00_fm(QWidget *owner, const QString &t, const QVariant &god, const QVariant &current);

    QString T;            // the list type
    QVariant God;         // the year
    QVariant Current;     // the present code

    // Caption and title of the code column of a list type ("" for an unknown type).
    static QString CaptionOf(const QString &t);
    static QString CodeTitleOf(const QString &t);

protected:
    void FormShow() override;
    int ShowCard() override;
    // Nothing in the list can change: opening a code does not re-read it.
    bool RefreshAfterOpen() const override { return false; }
};

// "  Карточка": one code of the list with its validity years; read-only, closed only
// by "Закрыть" or Esc.
class TV_P00_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TV_P00_bk(QWidget *parent = nullptr);

    TZREditEh *eP00 = nullptr, *eGD1 = nullptr, *eGD2 = nullptr, *eNAM = nullptr;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};
