/*
 * Drives the address card from opening to saving. FormShow fills a one-row memory table from the
 * bag's text, binds the editors to it, opens the classifier and runs CheckAddress. After that,
 * each finished edit of a marked part and each accepted picker choice runs CheckAddress again. The
 * check walks from region to street and narrows m_code level by level; PickPlace and PickIndex
 * rely on the marks and the code it left. BookSave alone writes the composed text back into the
 * bag.
 */
#include "core/books/adr_bk.h"

#include "core/address.h"
#include "core/books/kladr_dm.h"
#include "core/books/kladr_fm.h"
#include "core/cardtable.h"
#include "core/dbrefusal.h"
#include "core/zr_fm.h"
#include "core/main_fm.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zr_dlg.h"
#include "core/zrfuncs.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/fieldlink.h"

#include <QLabel>
#include <QRegularExpressionValidator>

namespace {

const QString kZeros(15, QLatin1Char('0'));

// Fills a classifier code with zeros on the right to 15 characters and cuts a longer one: "50001"
// becomes "500010000000000". The prefixes taken from m_code with left() therefore have their full
// length, whatever level was reached.
QString padCode(const QString &code)
{
    return (code + kZeros).left(15);
}

// The names of the parts in the order of the address text.
const QStringList kParts = {QStringLiteral("IND"), QStringLiteral("REG"), QStringLiteral("RAI"),
                            QStringLiteral("GOR"), QStringLiteral("PUN"), QStringLiteral("ULI"),
                            QStringLiteral("DOM"), QStringLiteral("KOR"), QStringLiteral("KVA")};

} // namespace

// Callers must not delete the bag: it is either the main window's or a static one.
TPrms *PickerMemory()
{
    static TPrms fallback;   // no main window (tools, tests): memory for this process
    return Main_fm && Main_fm->Prms ? Main_fm->Prms : &fallback;
}

// Lays the card out on pBlank by fixed coordinates. Rows are 26 pixels apart, so the flat in row 7
// sits at 6 + 7 * 26 = 188. The wide editors end at 110 + 296 = 406, as do the region name (156 +
// 250) and the index (316 + 90). Binding, length limits and handlers wait for FormShow.
TADRBlank::TADRBlank(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("TADRBlank"));
    resize(429, 305);
    QWidget *p = pBlank;
    auto caption = [p](const QString &text, int y) {
        auto *l = new QLabel(text, p);
        l->setGeometry(4, y, 90, 20);
        return l;
    };
    auto mark = [p](const char *name, int x, int y) {
        auto *l = new QLabel(p);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, 12, 20);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto edit = [p](const char *name, int x, int y, int w) {
        auto *e = new TZREditEh(p);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 20);
        e->Caption()->CaptionField = false;
        e->Caption()->setCaptionWidth(6);
        e->Caption()->place();
        return e;
    };
    const int xm = 96, xe = 110, dy = 26;
    caption(QStringLiteral("Регион"), 6);
    lReg = mark("lReg", xm, 6);
    eREG = edit("eREG", xe, 6, 40);
    eSUB = edit("eSUB", xe + 46, 6, 250);
    caption(QStringLiteral("Район"), 6 + dy);
    lRai = mark("lRai", xm, 6 + dy);
    eRAI = edit("eRAI", xe, 6 + dy, 296);
    caption(QStringLiteral("Город"), 6 + 2 * dy);
    lGor = mark("lGor", xm, 6 + 2 * dy);
    eGOR = edit("eGOR", xe, 6 + 2 * dy, 296);
    caption(QStringLiteral("Насел.пункт"), 6 + 3 * dy);
    lPun = mark("lPun", xm, 6 + 3 * dy);
    ePUN = edit("ePUN", xe, 6 + 3 * dy, 296);
    caption(QStringLiteral("Улица"), 6 + 4 * dy);
    lUli = mark("lUli", xm, 6 + 4 * dy);
    eULI = edit("eULI", xe, 6 + 4 * dy, 296);
    caption(QStringLiteral("Дом"), 6 + 5 * dy);
    eDOM = edit("eDOM", xe, 6 + 5 * dy, 70);
    auto *lIndCaption = new QLabel(QStringLiteral("Почтовый индекс"), p);
    lIndCaption->setGeometry(xe + 80, 6 + 5 * dy, 110, 20);
    lInd = mark("lInd", xe + 192, 6 + 5 * dy);
    eIND = edit("eIND", xe + 206, 6 + 5 * dy, 90);
    caption(QStringLiteral("Корпус"), 6 + 6 * dy);
    eKOR = edit("eKOR", xe, 6 + 6 * dy, 70);
    caption(QStringLiteral("Квартира"), 6 + 7 * dy);
    eKVA = edit("eKVA", xe, 6 + 7 * dy, 70);
    lKladr = new QLabel(QStringLiteral("КЛАДР не загружен"), p);
    lKladr->setObjectName(QStringLiteral("lKladr"));
    lKladr->setGeometry(xe + 150, 6 + 7 * dy, 150, 20);
    lKladr->setVisible(false);
    lRest = new QLabel(p);
    lRest->setObjectName(QStringLiteral("lRest"));
    lRest->setGeometry(4, 6 + 8 * dy, 402, 36);
    lRest->setWordWrap(true);
    lRest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lRest->setVisible(false);
    // These six are the editors given a pick function in FormShow's table; the two lists have to
    // agree.
    for (TZREditEh *e : {eREG, eRAI, eGOR, ePUN, eULI, eIND})
        e->addEditButton(ZRCaptioned::Ellipsis);

    m_parts = new MemTable(this);
    for (const QString &n : kParts)
        m_parts->addField(n, FieldType::String, 60);
    // The region's name is display only, so it stands outside kParts and is neither filled from
    // the address text nor composed into it.
    m_parts->addField(QStringLiteral("SUB"), FieldType::String, 60);
}

TADRBlank::~TADRBlank()
{
    // Covers a card destroyed without FormClose; after FormClose the pointer is null and this does
    // nothing.
    delete m_sp;
}

// A region is kept only as a code of the region book: anything else typed is refused
// as typed, when the editor is left or the card saved.
static QString regionRefusal(const QString &typed)
{
    const QString reg = typed.trimmed();
    // An empty region passes, and so does any code while there is no zr_dm to look it up with. The
    // lookup may throw, and the two callers answer that differently: leaving the editor lets the
    // text pass, saving stops.
    if (reg.isEmpty() || !zr_dm || !RegionNameOfCode(zr_dm->db, reg).isEmpty())
        return {};
    return QStringLiteral("Поле «Регион»: кода \"%1\" нет в справочнике регионов (введите код из 2 цифр "
                          "или выберите регион: Ins)")
        .arg(reg);
}

// Writes a value into a part: the editor shows it and the part's field keeps it.
static void setPart(TZREditEh *e, const QString &text)
{
    e->setText(text);
    e->DataLink()->setValue(text);
}

// Null for the region name, house, building and flat, which the check does not look up. FormShow
// uses this to decide which editors rerun the check, and PickPlace to refuse an editor without a
// mark.
QLabel *TADRBlank::markOf(TZREditEh *edit) const
{
    if (edit == eREG) return lReg;
    if (edit == eRAI) return lRai;
    if (edit == eGOR) return lGor;
    if (edit == ePUN) return lPun;
    if (edit == eULI) return lUli;
    if (edit == eIND) return lInd;
    return nullptr;
}

void TADRBlank::FormShow()
{
    setWindowTitle(QStringLiteral("  Адрес в Российской Федерации"));
    Buttons = bbSave;
    Tzr_bk::FormShow();
    // Holds CheckAddress off while the editors are bound and filled and the classifier is not yet
    // open; the lock is dropped just before the one deliberate check at the end.
    m_checkLock = 1;

    const Address given = Address::Of(Prms ? Prms->GetValue(QStringLiteral("ADR")) : QVariant());
    // The card's own text is split into its nine parts (a region code it refuses is
    // shown to be mended); any other text, whatever its commas, is read piece by piece,
    // never by position: what is not recognised is shown, its parts left for the user.
    RecognisedAddress read;
    if (given.whole())
        read.parts = SplitAddressText(given.text());
    else
        read = RecogniseAddressText(given.text(), RegionCodesAndNames(zr_dm->db));
    QStringList quoted;
    for (const QString &piece : read.unplaced)
        quoted << QStringLiteral("«%1»").arg(piece);
    lRest->setText(quoted.isEmpty() ? QString() : QStringLiteral("Не размещено: %1").arg(quoted.join(QStringLiteral(", "))));
    lRest->setVisible(!quoted.isEmpty());
    m_parts->open();
    // The single row behind the editors: it has to exist before the values below are set, and the
    // data source is attached only once it is filled.
    m_parts->append();
    const QStringList names = {QStringLiteral("Ind"), QStringLiteral("Reg"), QStringLiteral("Rai"),
                               QStringLiteral("Gor"), QStringLiteral("Pun"), QStringLiteral("Uli"),
                               QStringLiteral("Dom"), QStringLiteral("Kor"), QStringLiteral("Kva")};
    // The two lists are paired by index, so a part moved in one must be moved in the other: i = 3
    // puts "Gor" into GOR.
    for (int i = 0; i < 9; ++i)
        m_parts->setValue(kParts[i], read.parts.value(names[i]));
    m_parts->setValue(QStringLiteral("SUB"), QString());
    DataSource->setDataSet(m_parts);

    // A comma would split a part in two in the stored text.
    auto *noComma = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), this);
    struct Def {
        TZREditEh *e;
        const char *field;
        bool editable;
        int maxLength;
        std::function<void()> pick;
    };
    const QList<Def> defs = {
        {eREG, "REG", true, 2, [this] { PickRegion(); }},
        {eSUB, "SUB", false, 60, {}},
        {eRAI, "RAI", true, 40, [this] { PickPlace(eRAI); }},
        {eGOR, "GOR", true, 40, [this] { PickPlace(eGOR); }},
        {ePUN, "PUN", true, 40, [this] { PickPlace(ePUN); }},
        {eULI, "ULI", true, 40, [this] { PickPlace(eULI); }},
        {eDOM, "DOM", true, 8, {}},
        {eKOR, "KOR", true, 8, {}},
        {eKVA, "KVA", true, 4, {}},
        {eIND, "IND", true, 6, [this] { PickIndex(); }},
    };
    for (const Def &d : defs) {
        // The handler copies d, because defs is gone once FormShow returns. Errors thrown by a
        // picker are caught here, since Qt does not support exceptions that escape into its event
        // loop.
        SetupTextEdit(d.e, QLatin1String(d.field), DataSource, d.editable, QString(),
                      d.pick ? Handler([this, d] {
                          try {
                              d.pick();
                          } catch (const std::exception &e) {
                              if (zr_dm)
                                  zr_dm->aeMainException(this, e);
                          }
                      })
                             : Handler());
        d.e->setMaxLength(d.maxLength);
        if (d.editable) {
            // Typed by the user as well as chosen from the picker behind the button.
            d.e->setReadOnlyEdit(false);
            SetEditorBackground(d.e, Qt::white);
            d.e->setValidator(noComma);
        }
        // editingFinished comes with Enter or the loss of focus, not with each keystroke, so a
        // half-typed name is not looked up.
        if (markOf(d.e))
            connect(d.e, &QLineEdit::editingFinished, this, [this] { CheckAddress(); });
    }
    // Left with the database out of reach, a code cannot be looked up: it is taken
    // here and looked up again by the save, which says why it cannot be.
    eREG->TextCheck = [](const QString &typed) {
        try {
            return regionRefusal(typed);
        } catch (const std::exception &) {
            return QString();
        }
    };
    eREG->setFocus();

    m_code.clear();
    // A card shown again drops its earlier module first. The module is created without an owner,
    // so the card itself must delete it.
    delete m_sp;
    m_sp = new Tsp_dm();
    m_sp->ConnectKladr();
    // A missing classifier does not block the card: the label appears, the region is still checked
    // and the lower marks stay empty.
    lKladr->setVisible(!m_sp->Connected());

    m_checkLock = 0;
    CheckAddress();
}

// Rebuilds the marks, the region name and m_code from the editors' texts. The region comes from
// the region book, the lower levels from the classifier, each searched inside the one found above
// it. The first unknown level gets "#" and ends the walk; the marks of the places beneath it stay
// empty, which closes their pickers, while the index is still compared.
void TADRBlank::CheckAddress()
{
    if (m_checkLock > 0)
        return;
    // A call that arrives while a check is running returns at once. Unlock lowers the counter on
    // every way out, including the early return below and an exception from a query.
    ++m_checkLock;
    struct Unlock {
        int &n;
        ~Unlock() { --n; }
    } unlock{m_checkLock};

    setPart(eSUB, QString());
    for (QLabel *l : {lReg, lRai, lGor, lPun, lUli, lInd})
        l->clear();

    bool stopped = false;
    const QString reg = eREG->text().trimmed();
    if (reg.isEmpty()) {
        m_code = kZeros;
        lReg->setText(QStringLiteral("#"));
        stopped = true;
    } else {
        // An address kept as free text holds a place's name here: not found.
        const QString name = RegionNameOfCode(zr_dm->db, reg);
        if (name.isEmpty()) {
            m_code = kZeros;
            lReg->setText(QStringLiteral("#"));
            stopped = true;
        } else {
            lReg->setText(QStringLiteral("*"));
            setPart(eSUB, name);
            m_code = padCode(reg);
        }
    }
    // A region's name longer than its field: from its first letter, and a Tab stop.
    LetCutTextsScroll(pBlank);
    // With the lower marks and the index mark left empty, PickPlace and PickIndex do nothing.
    if (!m_sp || !m_sp->Connected())
        return;

    struct Level {
        TZREditEh *edit;
        QLabel *mark;
        int prefix, keep;
        bool street;
    };
    // prefix is how much of m_code bounds the search, keep how much of the found code survives.
    // Region 50 gives "500000000000000"; a district is sought under "50", and a found code
    // starting with 50001 makes "500010000000000"; a city is then sought under "50001" and keeps 8
    // digits. Each prefix equals the keep of the level above, so the order of the rows matters.
    const Level levels[] = {{eRAI, lRai, 2, 5, false}, {eGOR, lGor, 5, 8, false},
                            {ePUN, lPun, 8, 11, false}, {eULI, lUli, 11, 15, true}};
    for (const Level &lv : levels) {
        if (stopped)
            break;
        // A part is kept with its abbreviation after the name ("Тверская ул"); the
        // classifier names the place alone.
        const QString text = AddressPartName(lv.edit->text());
        // An empty level counts as recognised and leaves its digits at zero: with no district in
        // region 50, the city is sought under "50000".
        if (text.isEmpty()) {
            lv.mark->setText(QStringLiteral("*"));
            continue;
        }
        const auto found = m_sp->FindObject(m_code.left(lv.prefix), text, lv.street);
        // The names are compared again by Qt's case rules, so a row counts only when the query and
        // the program agree on it.
        if (!found || found->nam.trimmed().toUpper() != text.toUpper()) {
            lv.mark->setText(QStringLiteral("#"));
            stopped = true;
        } else {
            lv.mark->setText(QStringLiteral("*"));
            m_code = padCode(found->cod.left(lv.keep));
        }
    }

    // An empty street is marked "*" too, hence the extra test of its text. Without a recognised
    // street the index is looked up for the deepest place reached, by the first 11 digits.
    const bool street = lUli->text() == QLatin1String("*") && !eULI->text().trimmed().isEmpty();
    const QString index = street ? m_sp->IndexOf(m_code, true) : m_sp->IndexOf(m_code.left(11), false);
    // Two empty values match: no index typed and none found gives "*".
    lInd->setText(eIND->text().trimmed() == index.trimmed() ? QStringLiteral("*") : QStringLiteral("#"));
}

void TADRBlank::PickRegion()
{
    auto *fm = new TS_REG_fm(this);
    const QString typed = eREG->text().trimmed();
    // The book starts from the typed code, or from the last region chosen when the editor is
    // empty.
    fm->Prms->SetValue(QStringLiteral("REG"),
                       typed.isEmpty() ? PickerMemory()->GetValue(QStringLiteral("REG")) : QVariant(typed));
    fm->exec();
    const QVariant reg = fm->Prms->GetValue(QStringLiteral("REG"));
    const QVariant nam = fm->Prms->GetValue(QStringLiteral("NAM"));
    fm->deleteLater();
    if (reg.isNull())
        return;
    setPart(eREG, reg.toString().left(2));
    setPart(eSUB, nam.toString());
    PickerMemory()->SetValue(QStringLiteral("REG"), reg);
    CheckAddress();
}

void TADRBlank::PickPlace(TZREditEh *edit)
{
    QLabel *mark = markOf(edit);
    // An empty mark means that the check stopped above this level or had no classifier, so there
    // is no parent code to search under.
    if (!mark || mark->text().isEmpty())
        return;
    QString memoryKey, cod;
    int lev = 0;
    bool street = false;
    if (edit == eRAI) {
        memoryKey = QStringLiteral("RAI");
        lev = 2;
        cod = eREG->text().trimmed();
    } else if (edit == eGOR) {
        memoryKey = QStringLiteral("GOR");
        lev = 3;
        // From here down the parent's code is cut from m_code: 5 digits for a city, 8 for a
        // settlement, 11 for a street.
        cod = m_code.left(5);
    } else if (edit == ePUN) {
        memoryKey = QStringLiteral("PUN");
        lev = 4;
        cod = m_code.left(8);
    } else if (edit == eULI) {
        memoryKey = QStringLiteral("ULI");
        lev = 5;
        cod = m_code.left(11);
        street = true;
    } else {
        return;
    }
    // Streets have a form of their own; the casts give both branches the common type that the
    // conditional operator needs.
    TList_fm *fm = street ? static_cast<TList_fm *>(new Tsp_STREET_fm(this))
                          : static_cast<TList_fm *>(new Tsp_KLADR_fm(this));
    fm->Prms->SetValue(QStringLiteral("_lev"), lev);
    fm->Prms->SetValue(QStringLiteral("COD_"), cod);
    const QString typed = edit->text().trimmed();
    fm->Prms->SetValue(QStringLiteral("NAM"),
                       typed.isEmpty() ? PickerMemory()->GetValue(memoryKey) : QVariant(typed));
    fm->exec();
    const QVariant nam = fm->Prms->GetValue(QStringLiteral("NAM"));
    fm->deleteLater();
    if (nam.isNull())
        return;
    setPart(edit, nam.toString());
    PickerMemory()->SetValue(memoryKey, nam);
    CheckAddress();
}

void TADRBlank::PickIndex()
{
    if (lInd->text().isEmpty())
        return;
    // The same condition as in CheckAddress, so the code handed to the picker and the index
    // compared afterwards belong to the same object.
    const bool street = lUli->text() == QLatin1String("*") && !eULI->text().trimmed().isEmpty();
    TList_fm *fm = street ? static_cast<TList_fm *>(new Tsp_STREET_fm(this))
                          : static_cast<TList_fm *>(new Tsp_KLADR_fm(this));
    fm->Prms->SetValue(QStringLiteral("_lev"), 6);
    fm->Prms->SetValue(QStringLiteral("COD_"), street ? m_code : m_code.left(11));
    fm->exec();
    const QVariant nam = fm->Prms->GetValue(QStringLiteral("NAM"));
    const QVariant ind = fm->Prms->GetValue(QStringLiteral("IND"));
    fm->deleteLater();
    if (nam.isNull())
        return;
    setPart(eIND, ind.toString());
    CheckAddress();
}

// Checks first and changes the bag last, so a refusal leaves "ADR" as it was given and the card
// open.
void TADRBlank::BookSave()
{
    if (!ZRFinishEditing(this))
        return;
    // The files name the region from the classifier: a code it has not would go out
    // as no region at all.
    QString why;
    try {
        why = regionRefusal(eREG->text());
    } catch (const std::exception &e) {
        SaySaveRefusal(e);                       // the card stays open with what was typed
        return;
    }
    if (!why.isEmpty()) {
        ShowError(why);
        eREG->setFocus();
        eREG->selectAll();
        return;
    }
    QStringList parts;
    // The parts are passed by position, in the order of kParts; the region's name is left out.
    for (TZREditEh *e : {eIND, eREG, eRAI, eGOR, ePUN, eULI, eDOM, eKOR, eKVA})
        parts << e->text();
    if (Prms)
        Prms->SetValue(QStringLiteral("ADR"), ComposeAddressText(parts));
    Tzr_bk::BookSave();
}

void TADRBlank::FormClose()
{
    delete m_sp;
    // A later CheckAddress sees null and stops after the region, and the destructor has nothing
    // left to delete.
    m_sp = nullptr;
    Tzr_bk::FormClose();
}
