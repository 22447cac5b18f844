#include "core/books/s_off_bk.h"

#include "core/books/adr_bk.h"
#include "core/dm.h"
#include "core/main_fm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/ui/fieldlink.h"

namespace {

template <class E>
E *placed(E *e, const char *name, int x, int y, int w, const QString &caption, int captionWidth)
{
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 20);
    e->Caption()->CaptionField = false;
    e->Caption()->setCheckedVisible(false);
    e->Caption()->setCaption(caption);
    e->Caption()->setCaptionWidth(captionWidth);
    e->Caption()->place();
    return e;
}

} // namespace

TS_OFF_bk::TS_OFF_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("TS_OFF_bk"));
    resize(600, 470);
    QWidget *p = pBlank;
    const int x = 170, cw = 170, d = 26;
    int y = 6;
    cLIC = placed(new TZRComboBoxEh(p), "cLIC", x, y, 200, QStringLiteral("Организация"), cw);
    y += d;
    eORG = placed(new TZREditEh(p), "eORG", x, y, 410, QStringLiteral("Наименование"), cw);
    eORG->setFixedHeight(36);
    y += 42;
    eFML = placed(new TZREditEh(p), "eFML", x, y, 130, QStringLiteral("Физическое лицо [ФИО]"), cw);
    eIML = placed(new TZREditEh(p), "eIML", x + 140, y, 130, QString(), 6);
    eOTL = placed(new TZREditEh(p), "eOTL", x + 280, y, 130, QString(), 6);
    eIML->setToolTip(QStringLiteral("Имя"));
    eOTL->setToolTip(QStringLiteral("Отчество"));
    y += d;
    eOGRN = placed(new TZREditEh(p), "eOGRN", x, y, 130, QStringLiteral("ОГРН(ИП)"), cw);
    y += d;
    eINN = placed(new TZREditEh(p), "eINN", x, y, 110, QStringLiteral("ИНН"), cw);
    eKPP = placed(new TZREditEh(p), "eKPP", x + 190, y, 90, QStringLiteral("КПП"), 50);
    y += d;
    eRPFR = placed(new TZREditEh(p), "eRPFR", x, y, 130, QStringLiteral("Регистр.номер в ПФР"), cw);
    y += d;
    eRFMS = placed(new TZREditEh(p), "eRFMS", x, y, 130, QStringLiteral("Регистр.номер в ТФОМС"), cw);
    y += d;
    eRFSS = placed(new TZREditEh(p), "eRFSS", x, y, 100, QStringLiteral("Регистр.номер в ФСС"), cw);
    eRFSSDK = placed(new TZREditEh(p), "eRFSSDK", x + 120, y, 100, QStringLiteral("/"), 20);
    eRFSSKP = placed(new TZREditEh(p), "eRFSSKP", x + 260, y, 60, QStringLiteral("КП"), 40);
    y += d;
    eOKTMO = placed(new TZREditEh(p), "eOKTMO", x, y, 110, QStringLiteral("ОКТМО/ОКАТО"), cw);
    eOKATO = placed(new TZREditEh(p), "eOKATO", x + 120, y, 110, QString(), 6);
    eOKATO->setToolTip(QStringLiteral("ОКАТО"));
    y += d;
    eOKVED = placed(new TZREditEh(p), "eOKVED", x, y, 80, QStringLiteral("ОКВЭД"), cw);
    eOKVED2 = placed(new TZREditEh(p), "eOKVED2", x + 110, y, 80, QStringLiteral("/2"), 30);
    y += d;
    eOKPO = placed(new TZREditEh(p), "eOKPO", x, y, 100, QStringLiteral("ОКПО"), cw);
    eOKOPF = placed(new TZREditEh(p), "eOKOPF", x + 170, y, 40, QStringLiteral("ОКОПФ"), 60);
    eOKFS = placed(new TZREditEh(p), "eOKFS", x + 270, y, 40, QStringLiteral("ОКФС"), 50);
    y += d;
    eADR = placed(new TZREditEh(p), "eADR", x, y, 410, QStringLiteral("Адрес"), cw);
    eADR->addEditButton(ZRCaptioned::Ellipsis);
    y += d;
    cOTV = placed(new TZRComboBoxEh(p), "cOTV", x, y, 200, QStringLiteral("Отчеты подтверждает"), cw);
    y += d;
    eTLF = placed(new TZREditEh(p), "eTLF", x, y, 130, QStringLiteral("Телефон"), cw);
    y += d;
    eFMO = placed(new TZREditEh(p), "eFMO", x, y, 130, QStringLiteral("[ФИО]"), cw);
    eIMO = placed(new TZREditEh(p), "eIMO", x + 140, y, 130, QString(), 6);
    eOTO = placed(new TZREditEh(p), "eOTO", x + 280, y, 130, QString(), 6);
    eIMO->setToolTip(QStringLiteral("Имя"));
    eOTO->setToolTip(QStringLiteral("Отчество"));
}

void TS_OFF_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Организация"));
    DataSet = &dm->qS_OFF;
    if (!DataSet->isActive())
        DataSet->open();
    Buttons = bbSave;
    Tzr_bk::FormShow();

    const QString none;
    cLIC->KeyItems = {QStringLiteral("ul"), QStringLiteral("fl")};
    cLIC->addItems({QStringLiteral("Юридическое лицо"), QStringLiteral("Физическое лицо")});
    SetupComboBox(cLIC, QStringLiteral("LIC"), DataSource, true);
    NoDeleteKeyDown(cLIC);
    SetupTextEdit(eORG, QStringLiteral("ORG"), DataSource, true, none);
    SetupTextEdit(eFML, QStringLiteral("FML"), DataSource, true, none);
    SetupTextEdit(eIML, QStringLiteral("IML"), DataSource, true, none);
    SetupTextEdit(eOTL, QStringLiteral("OTL"), DataSource, true, none);
    SetupTextEdit(eOGRN, QStringLiteral("OGRN"), DataSource, true, QString(15, QLatin1Char('9')));
    SetupTextEdit(eINN, QStringLiteral("INN"), DataSource, true, QString(12, QLatin1Char('9')));
    SetupTextEdit(eKPP, QStringLiteral("KPP"), DataSource, true, QString(9, QLatin1Char('9')));
    SetupTextEdit(eRPFR, QStringLiteral("RPFR"), DataSource, true, QStringLiteral("999-999-999999"));
    SetupTextEdit(eRFMS, QStringLiteral("RFMS"), DataSource, true, QString(15, QLatin1Char('9')));
    SetupTextEdit(eRFSS, QStringLiteral("RFSS"), DataSource, true, QString(10, QLatin1Char('9')));
    SetupTextEdit(eRFSSDK, QStringLiteral("RFSSDK"), DataSource, true, QString(10, QLatin1Char('9')));
    SetupTextEdit(eRFSSKP, QStringLiteral("RFSSKP"), DataSource, true, QString(5, QLatin1Char('9')));
    SetupTextEdit(eOKTMO, QStringLiteral("OKTMO"), DataSource, true, QString(11, QLatin1Char('9')));
    SetupTextEdit(eOKATO, QStringLiteral("OKATO"), DataSource, true, QString(11, QLatin1Char('9')));
    eOKVED->MaskMinimum = eOKVED2->MaskMinimum = 2;   // a code of any level: 01, 01.1, 01.11 ...
    SetupTextEdit(eOKVED, QStringLiteral("OKVED"), DataSource, true, QStringLiteral("99.99.99"));
    SetupTextEdit(eOKVED2, QStringLiteral("OKVED2"), DataSource, true, QStringLiteral("99.99.99"));
    SetupTextEdit(eOKPO, QStringLiteral("OKPO"), DataSource, true, QString(10, QLatin1Char('9')));
    SetupTextEdit(eOKOPF, QStringLiteral("OKOPF"), DataSource, true, QStringLiteral("99"));
    SetupTextEdit(eOKFS, QStringLiteral("OKFS"), DataSource, true, QStringLiteral("99"));
    SetupTextEdit(eADR, QStringLiteral("ADR"), DataSource, false, none, [this] { eADREditButtons0Click(); });
    EnableTextEdit(eADR);
    cOTV->KeyItems = {QStringLiteral("1"), QStringLiteral("2")};
    cOTV->addItems({QStringLiteral("Руководитель"), QStringLiteral("Представитель")});
    SetupComboBox(cOTV, QStringLiteral("OTV"), DataSource, true);
    NoDeleteKeyDown(cOTV);
    SetupTextEdit(eTLF, QStringLiteral("TLF"), DataSource, true, none);
    SetupTextEdit(eFMO, QStringLiteral("FMO"), DataSource, true, none);
    SetupTextEdit(eIMO, QStringLiteral("IMO"), DataSource, true, none);
    SetupTextEdit(eOTO, QStringLiteral("OTO"), DataSource, true, none);
    FieldDataLink::refreshAll(this);
    cLIC->setFocus();
}

void TS_OFF_bk::eADREditButtons0Click()
{
    TPrms prms;
    prms.SetValue(QStringLiteral("ADR"), eADR->text());
    TADRBlank *bk = nullptr;
    ShowBook(bk, 0, this, &prms);
    const QVariant adr = prms.GetValue(QStringLiteral("ADR"));
    if (!adr.isNull() && eADR->DataLink()->setValue(adr.toString()))
        eADR->setText(adr.toString());
}

void OpenOrganisationCard()
{
    TS_OFF_bk *bk = nullptr;
    ShowBook(bk, 0, Main_fm ? Main_fm->p1 : nullptr, nullptr);
    if (Main_fm && dm) {
        const QVariant org = dm->qS_OFF.isActive() && !dm->qS_OFF.isEmpty() ? dm->qS_OFF.value(QStringLiteral("ORG"))
                                                                            : QVariant();
        Main_fm->SetTitle(org.isNull() ? QString() : org.toString());
    }
}
