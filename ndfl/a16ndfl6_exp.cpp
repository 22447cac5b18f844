/*
 * Asks for a folder and writes the 6-NDFL file of the current report into it. FormShow builds the
 * file name once from the register row and proposes the folder from the settings; BookSave checks
 * the folder, runs the export and shows either the reasons for a refusal or a success message.
 * Both data modules must exist before the dialog is shown, because FormShow reads through them
 * directly.
 */
#include "ndfl/a16ndfl6_exp.h"

#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrexport.h"
#include "core/zrforms.h"
#include "ndfl/a16ndfl6_dm.h"
#include "ndfl/a16ndfl6_exp_class.h"
#include "ndfl/andfl6_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TA16NDFL6_exp::TA16NDFL6_exp(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16NDFL6_exp"));
    resize(520, 230);
    lDir = new QLabel(QStringLiteral("Каталог:"), pBlank);
    lDir->setGeometry(8, 4, 200, 18);
    eEOtchDir = new TZREditEh(pBlank);
    eEOtchDir->setObjectName(QStringLiteral("eEOtchDir"));
    eEOtchDir->Caption()->CaptionField = false;
    eEOtchDir->Caption()->setAnchor(TZRCaption::AnchorNone);
    eEOtchDir->Caption()->setCaption(QString());
    eEOtchDir->setGeometry(8, 24, 490, 40);
    eEOtchDir->addEditButton(ZRCaptioned::Ellipsis);
    lName = new QLabel(QStringLiteral("Имя файла:"), pBlank);
    lName->setGeometry(8, 74, 200, 18);
    lFileName = new QLabel(pBlank);
    lFileName->setObjectName(QStringLiteral("lFileName"));
    lFileName->setWordWrap(true);
    lFileName->setGeometry(8, 94, 490, 60);
}

void TA16NDFL6_exp::FormShow()
{
    setWindowTitle(QStringLiteral("  Создание файлов электронной отчетности"));
    Buttons = bbSave | bbCancel;
    DataSet = A16NDFL6_dm->qA16NDFL6;
    // The edit button and the file name are set up on the first show only; later shows keep the
    // same name.
    if (!m_setUp) {
        m_setUp = true;
        SetupTextEdit(eEOtchDir, QString(), nullptr, true, QString(), [this] { ChooseFolder(); });
        ::DataSet *reg = ANDFL6_dm->qANDFL6;
        FileName = reg->fieldByName(QStringLiteral("FNM1"))->asString() + QLatin1Char('_')
                   + reg->fieldByName(QStringLiteral("FNM2"))->asString() + QLatin1Char('_')
                   + reg->fieldByName(QStringLiteral("FNM3"))->asString();
        // The blank after 50 characters gives the word wrap a place to break a long name. It is in
        // the label only: FileName, which goes to the export, has neither the blank nor the
        // ".xml".
        lFileName->setText(FileName.left(50) + QLatin1Char(' ') + FileName.mid(50, 50) + QStringLiteral(".xml"));
    }
    Tzr_bk::FormShow();
    // A folder already entered is kept; the one from the settings only fills an empty field.
    if (eEOtchDir->text().isEmpty())
        eEOtchDir->setText(ExportFolderFromSettings());
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bCancel->setFocus();
}

// The picker starts in the typed folder only if that exists. A cancelled picker returns an empty
// string, and the field then keeps its text.
void TA16NDFL6_exp::ChooseFolder()
{
    const QString current = eEOtchDir->text();
    const QString dir = QFileDialog::getExistingDirectory(this, QString(), QFileInfo(current).isDir() ? current : QString(),
                                                          QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty())
        eEOtchDir->setText(dir);
}

void TA16NDFL6_exp::BookSave()
{
    const QString folder = eEOtchDir->text();
    if (!CheckExportFolder(folder, this))
        return;
    TRefusals problems;
    {
        // The inner block ends the wait cursor before a message is shown.
        WaitCursorScope wait;
        problems = ExportNdfl6File(folder, FileName);
    }
    if (!problems.isEmpty()) {
        // The tax office would refuse the file: say why, every reason, write nothing.
        ShowRefusals(QStringLiteral("Файл не создан: данные не пройдут проверку ИФНС"), problems, this);
        return;
    }
    ShowInfo(QString(), QStringLiteral("Файл создан"), QString(), this);
    // Reached only when the file was made; a bad folder or a refusal returns earlier.
    Tzr_bk::BookSave();
}

int ShowNdfl6Export(QWidget *control)
{
    TA16NDFL6_exp *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}
