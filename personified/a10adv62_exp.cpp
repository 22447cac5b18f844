/*
 * Creates the electronic files of the current report in a folder the user picks. FormShow computes
 * and displays the inventory's file name and proposes a folder; BookSave then loads the data,
 * checks it, checks the folder and writes, in that order. Each failed step returns before the base
 * save, so that save runs only once the files exist.
 */
#include "personified/a10adv62_exp.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrexport.h"
#include "personified/a10adv62_dm.h"
#include "personified/a10adv62_xml.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TA10ADV62_exp::TA10ADV62_exp(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62_exp"));
    resize(394, 199 + 40);
    Label3 = new QLabel(QStringLiteral("Каталог:"), pBlank);
    Label3->setGeometry(8, 4, 200, 18);
    eEOtchDir = NewExportFolderEdit(pBlank);
    eEOtchDir->setGeometry(8, 24, 366, 40);
    Label2 = new QLabel(QStringLiteral("Имя файла [опись]:"), pBlank);
    Label2->setGeometry(8, 74, 200, 18);
    lFileName = new QLabel(pBlank);
    lFileName->setObjectName(QStringLiteral("lFileName"));
    lFileName->setWordWrap(true);
    lFileName->setGeometry(8, 94, 366, 43);
}

void TA10ADV62_exp::FormShow()
{
    setWindowTitle(QStringLiteral("  Создание файлов электронной отчетности"));
    Buttons = bbSave | bbCancel;
    DataSet = A10ADV62_dm->qA10ADV62;
    if (!m_setUp) {
        m_setUp = true;
        // The folder edit has no field and no data source: its text lives only in the control, and
        // the callback lets the user choose a folder.
        SetupTextEdit(eEOtchDir, QString(), nullptr, true, QString(), [this] { ChooseExportFolder(eEOtchDir); });
        ::DataSet *reg = AVERTAN_dm->qAVERTAN;
        FileName = pfr700::FileName(reg->fieldByName(QStringLiteral("GOD"))->asString().trimmed(),
                                    DataSet->fieldByName(QStringLiteral("RPFR"))->asString().trimmed(),
                                    reg->value(QStringLiteral("PCH1")).toLongLong());
        // The space after the 50th character gives the label's word wrap a place to break a long
        // name. A 70-character name shows as 50 characters, a space and 20 more; FileName itself
        // stays unbroken.
        lFileName->setText(FileName.left(50) + QLatin1Char(' ') + FileName.mid(50, 100));
    }
    Tzr_bk::FormShow();
    // Only an empty edit takes the folder from the settings, so a folder already chosen survives
    // another show.
    if (eEOtchDir->text().isEmpty())
        eEOtchDir->setText(ExportFolderFromSettings());
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bCancel->setFocus();
}

void TA10ADV62_exp::BookSave()
{
    adv62::ExportData data;
    {
        WaitCursorScope wait;
        // The same loaded data goes through the check and into the files, so what is written is
        // exactly what was checked.
        data = adv62::LoadExport(zr_dm->db, AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong());
    }
    const TRefusals problems = pfr700::Szv6Problems(data.report, data.packs);
    if (!problems.isEmpty()) {
        ShowRefusals(QStringLiteral("Файлы не созданы: данные не пройдут проверку ПФР"), problems, this);
        return;
    }
    const QString folder = eEOtchDir->text();
    if (!CheckExportFolder(folder, this))
        return;
    try {
        WaitCursorScope wait;
        adv62::WriteFiles(folder, data);
    } catch (const std::exception &e) {
        // Nothing took a final name: earlier files of these names are as they were.
        ShowError(QStringLiteral("Файлы не созданы"), &e);
        return;
    }
    ShowInfo(QString(), QStringLiteral("Файлы созданы"), QString(), this);
    Tzr_bk::BookSave();
}
