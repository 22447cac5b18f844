/*
 * Asks for an output folder and writes the SZV-M file of the current register row into it.
 * FormShow reloads the report row by the register's key and builds the file name; BookSave checks
 * the folder, runs the export, and goes on to the base save once a file has been created. A bad
 * folder or a list of refusals ends the save early.
 */
#include "ndfl/a16szvm_exp.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrexport.h"
#include "core/zrforms.h"
#include "ndfl/a16szvm_dm.h"
#include "ndfl/a16szvm_exp_class.h"
#include "ndfl/aszvm_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TA16SZVM_exp::TA16SZVM_exp(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16SZVM_exp"));
    resize(520, 230);
    lDir = new QLabel(QStringLiteral("Каталог:"), pBlank);
    lDir->setGeometry(8, 4, 200, 18);
    eEOtchDir = NewExportFolderEdit(pBlank);
    eEOtchDir->setGeometry(8, 24, 490, 40);
    lName = new QLabel(QStringLiteral("Имя файла:"), pBlank);
    lName->setGeometry(8, 74, 200, 18);
    lFileName = new QLabel(pBlank);
    lFileName->setObjectName(QStringLiteral("lFileName"));
    lFileName->setWordWrap(true);
    lFileName->setGeometry(8, 94, 490, 60);
}

void TA16SZVM_exp::FormShow()
{
    // 1: caption, buttons, the folder edit.
    setWindowTitle(QStringLiteral("  Создание файлов электронной отчетности"));
    Buttons = bbSave | bbCancel;
    DataSet = A16SZVM_dm->qA16SZVM;
    if (!m_setUp) {
        m_setUp = true;
        SetupTextEdit(eEOtchDir, QString(), nullptr, true, QString(), [this] { ChooseExportFolder(eEOtchDir); });
        // 3: the report row read afresh.
        ::DataSet *rep = A16SZVM_dm->qA16SZVM;
        ::DataSet *reg = ASZVM_dm->qASZVM;
        // The dataset is closed first so that the new key takes effect when it opens.
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), reg->value(QStringLiteral("NMR")));
        rep->open();
        // 4: the file name.
        FileName = reg->fieldByName(QStringLiteral("FNM1"))->asString() + QLatin1Char('_')
                   + reg->fieldByName(QStringLiteral("FNM2"))->asString() + QLatin1Char('_')
                   + reg->fieldByName(QStringLiteral("GUID"))->asString();
        // The space gives the label a place to wrap and is not part of FileName. A name of 70
        // characters shows as 50, a space, the other 20 and the extension.
        lFileName->setText(FileName.left(50) + QLatin1Char(' ') + FileName.mid(50, 100) + QStringLiteral(".xml"));
    }
    Tzr_bk::FormShow();
    // 2: the folder of the settings file (after the base has shown the bound fields:
    // this edit is bound to none).
    if (eEOtchDir->text().isEmpty())
        eEOtchDir->setText(ExportFolderFromSettings());
    // 5: the save action reads "Создать"; the focus starts on "Отмена".
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bCancel->setFocus();
}

void TA16SZVM_exp::BookSave()
{
    const QString folder = eEOtchDir->text();
    if (!CheckExportFolder(folder, this))
        return;
    TRefusals problems;
    {
        // The inner block ends the wait cursor before a message is shown.
        WaitCursorScope wait;
        problems = ExportSzvmFile(folder, FileName);
    }
    if (!problems.isEmpty()) {
        // The Fund would refuse the file: say why, every reason, write nothing.
        ShowRefusals(QStringLiteral("Файл не создан: данные не пройдут проверку ПФР"), problems, this);
        return;
    }
    ShowInfo(QString(), QStringLiteral("Файл создан"), QString(), this);
    Tzr_bk::BookSave();
}

// The register must stand on the report to be exported, because the dialog takes the key and the
// name parts from its current row.
int ShowSzvmExport(QWidget *control)
{
    TA16SZVM_exp *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}
