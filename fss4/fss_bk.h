#pragma once
// The card of a 4-FSS report ("  Реквизиты отчета"): the register row's date,
// correction and application numbers, acceptance and note with the title page of the
// year row, one card over the editions' editor tables (TA12FSS4_bk ... TA16FSS4_bk
// are it for their edition). A new report, a copy and a carried-over quarter are
// written whole before the card opens: the card only edits a stored report, and its
// "Сохранить" writes what the user changed there; Esc closes an open list first and
// then the card, whose unsaved changes go with it.
//
// Formed reports (STS "*") keep only the acceptance mark, the note and the signature
// date editable; the acceptance mark is editable only then.
#include "core/zr_bk.h"
#include "fss4/fss_forms.h"

class TPrms;

class TFss4_bk : public Tzr_bk {
    Q_OBJECT
public:
    TFss4_bk(QWidget *parent, FssEdition edition);
    ~TFss4_bk() override;

    FssEdition Edition() const { return m_edition; }
    ::DataSource *RegisterSource = nullptr;   // over qAFSS4; owned
    bool Formed = false;

    void BookSave() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    FssEdition m_edition;
    bool m_setUp = false;
};

class TA12FSS4_bk : public TFss4_bk {
    Q_OBJECT
public:
    explicit TA12FSS4_bk(QWidget *parent = nullptr) : TFss4_bk(parent, FssEdition::A12) {}
};
class TA14FSS4_bk : public TFss4_bk {
    Q_OBJECT
public:
    explicit TA14FSS4_bk(QWidget *parent = nullptr) : TFss4_bk(parent, FssEdition::A14) {}
};
class TA15FSS4_bk : public TFss4_bk {
    Q_OBJECT
public:
    explicit TA15FSS4_bk(QWidget *parent = nullptr) : TFss4_bk(parent, FssEdition::A15) {}
};
class TA16FSS4_bk : public TFss4_bk {
    Q_OBJECT
public:
    explicit TA16FSS4_bk(QWidget *parent = nullptr) : TFss4_bk(parent, FssEdition::A16) {}
};

// The card of the edition over the current register row, its year row opened on the
// report for it and closed after (what the card left unsaved dropped). Returns the
// modal result.
int ShowFssCard(FssEdition edition, QWidget *control);
