#pragma once
// The windows the ADV-6-2 period list and the register reach that are built
// elsewhere, plugged in by registration so that this part does not depend on them:
//  - the records window of one period of a report (the records side registers it);
//  - the section 6 period list of an RSV-1 report (the RSV-1 family registers it).
// Until registered, opening does nothing and says so by returning false.
#include <QVariant>
#include <functional>

class QWidget;

// Shows the records of period `nmp` of report `nmr` modally over `owner`; the
// report's register row is current in AVERTAN_dm->qAVERTAN and its period row in
// A10ADV62_dm->qA10ADV62A.
using PeriodRecordsOpener = std::function<void(QWidget *owner, const QVariant &nmr, const QVariant &nmp)>;
void SetPeriodRecordsOpener(PeriodRecordsOpener opener);
bool OpenPeriodRecords(QWidget *owner, const QVariant &nmr, const QVariant &nmp);

// Shows the section 6 packs of the register's current "rsv-1-6" row.
using Section6Opener = std::function<void(QWidget *owner, const QVariant &nmr)>;
void SetSection6Opener(Section6Opener opener);
bool HasSection6Opener();
bool OpenSection6(QWidget *owner, const QVariant &nmr);

// Shows the persons of one section 6 pack (a batch of a period from 2014 on): the
// RSV-1 family registers its person list. The texts are the list's caption parts;
// nmd is the batch's key.
struct Section6Pack {
    QVariant year, periodText, formText, packText;
    QVariant nmr, nmp, nmd;
};
using Section6PackOpener = std::function<void(QWidget *owner, const Section6Pack &pack)>;
void SetSection6PackOpener(Section6PackOpener opener);
bool OpenSection6Pack(QWidget *owner, const Section6Pack &pack);
