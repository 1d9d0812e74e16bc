/*
 * Reads RTF text into calls on an RtfSink: runs of text with their format, paragraph ends,
 * pictures and a final finish. parse walks the input once, keeping a stack of group states, each
 * with a destination and its character and paragraph properties, copied from the parent when a
 * group opens. Control words change the top state or fill the font, colour, list and override
 * tables held in members; these are consulted only when a run or paragraph is resolved into
 * RunFormat or ParaFormat. Eight-bit text gathers as bytes and is decoded by its font's code page.
 * The returned status names the first limit of RtfLimits.h that was reached.
 */
#include "platform/rtf/RtfParser.h"

#include "platform/base/LargeBuffers.h"
#include "platform/pictures/PictureLimits.h"
#include "platform/rtf/ListNumbers.h"
#include "platform/rtf/RtfLimits.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace rtf {

namespace {

// Keywords the parser acts on. Several words share one value, as "lin" with "li" or "nestcell"
// with "cell", and are then treated alike.
enum class Kw {
    Unknown,
    // destinations we read
    FontTable,
    ColorTable,
    Pict,
    Pn,
    ListTable,
    ListOverrideTable,
    List,
    ListLevel,
    ListOverride,
    LfoLevel,
    Upr,
    Ud,
    Field,
    FldRslt,
    Object,
    Result,
    ShpPict,
    ShpRslt,
    NestTableProps,
    // the text around a list item's number
    PnTxtB,
    PnTxtA,
    LevelText,
    // document
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    Uc,
    U,
    Bin,
    // font and colour tables
    F,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    // character
    Plain,
    Fs,
    B,
    I,
    Ul,
    UlNone,
    UlOther,
    Strike,
    StrikeD,
    Cf,
    Highlight,
    V,
    Super,
    Sub,
    NoSuperSub,
    Loch,
    Hich,
    Dbch,
    RtlCh,
    LtrCh,
    AB,
    AI,
    AFs,
    AF,
    // paragraph
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Fi,
    Ri,
    Ls,
    Ilvl,
    PnLvlBlt,
    PnLvlBody,
    PnLvl,
    PnNumber,
    PnIndent,
    PnStart,
    PnF,
    ListId,
    LevelNfc,
    LevelStartAt,
    ListOverrideStartAt,
    // breaks and symbols
    Par,
    Line,
    Tab,
    Page,
    Sect,
    Cell,
    Row,
    EmDash,
    EnDash,
    Bullet,
    LQuote,
    RQuote,
    LDblQuote,
    RDblQuote,
    EmSpace,
    EnSpace,
    QmSpace,
    Zwj,
    Zwnj,
    LtrMark,
    RtlMark,
    // pictures
    PngBlip,
    JpegBlip,
    DiBitmap,
    WBitmap,
    WMetafile,
    EmfBlip,
    OtherPicture,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    WbmBitsPixel,
    WbmPlanes,
    WbmWidthBytes,
};

// Built once, on first use. Its keys view string literals, so they outlive every lookup; a word is
// looked up through a view of the parser's local buffer.
const std::unordered_map<std::string_view, Kw>& keywords()
{
    static const std::unordered_map<std::string_view, Kw> table = {
        {"fonttbl", Kw::FontTable},
        {"colortbl", Kw::ColorTable},
        {"pict", Kw::Pict},
        {"nesttableprops", Kw::NestTableProps},
        {"pn", Kw::Pn},
        {"listtable", Kw::ListTable},
        {"listoverridetable", Kw::ListOverrideTable},
        {"list", Kw::List},
        {"listlevel", Kw::ListLevel},
        {"listoverride", Kw::ListOverride},
        {"lfolevel", Kw::LfoLevel},
        {"upr", Kw::Upr},
        {"ud", Kw::Ud},
        {"field", Kw::Field},
        {"fldrslt", Kw::FldRslt},
        {"object", Kw::Object},
        {"result", Kw::Result},
        {"shppict", Kw::ShpPict},
        {"shprslt", Kw::ShpRslt},
        {"pntxtb", Kw::PnTxtB},
        {"pntxta", Kw::PnTxtA},
        {"leveltext", Kw::LevelText},
        {"rtf", Kw::Rtf},
        {"ansi", Kw::Ansi},
        {"mac", Kw::Mac},
        {"pc", Kw::Pc},
        {"pca", Kw::Pca},
        {"ansicpg", Kw::AnsiCpg},
        {"deff", Kw::Deff},
        {"uc", Kw::Uc},
        {"u", Kw::U},
        {"bin", Kw::Bin},
        {"f", Kw::F},
        {"fcharset", Kw::FCharset},
        {"cpg", Kw::Cpg},
        {"red", Kw::Red},
        {"green", Kw::Green},
        {"blue", Kw::Blue},
        {"plain", Kw::Plain},
        {"fs", Kw::Fs},
        {"b", Kw::B},
        {"i", Kw::I},
        {"ul", Kw::Ul},
        {"ulnone", Kw::UlNone},
        {"uld", Kw::UlOther},
        {"uldb", Kw::UlOther},
        {"ulw", Kw::UlOther},
        {"ulth", Kw::UlOther},
        {"uldash", Kw::UlOther},
        {"uldashd", Kw::UlOther},
        {"uldashdd", Kw::UlOther},
        {"ulwave", Kw::UlOther},
        {"ulhwave", Kw::UlOther},
        {"ululdbwave", Kw::UlOther},
        {"strike", Kw::Strike},
        {"striked", Kw::StrikeD},
        {"cf", Kw::Cf},
        {"highlight", Kw::Highlight},
        {"v", Kw::V},
        {"super", Kw::Super},
        {"sub", Kw::Sub},
        {"nosupersub", Kw::NoSuperSub},
        {"loch", Kw::Loch},
        {"hich", Kw::Hich},
        {"dbch", Kw::Dbch},
        {"rtlch", Kw::RtlCh},
        {"ltrch", Kw::LtrCh},
        {"ab", Kw::AB},
        {"ai", Kw::AI},
        {"afs", Kw::AFs},
        {"af", Kw::AF},
        {"pard", Kw::Pard},
        {"ql", Kw::Ql},
        {"qc", Kw::Qc},
        {"qr", Kw::Qr},
        {"qj", Kw::Qj},
        {"qd", Kw::Qj},
        {"li", Kw::Li},
        {"lin", Kw::Li},
        {"fi", Kw::Fi},
        {"ri", Kw::Ri},
        {"rin", Kw::Ri},
        {"ls", Kw::Ls},
        {"ilvl", Kw::Ilvl},
        {"pnlvlblt", Kw::PnLvlBlt},
        {"pnlvlbody", Kw::PnLvlBody},
        {"pnlvl", Kw::PnLvl},
        {"pndec", Kw::PnNumber},
        {"pnucltr", Kw::PnNumber},
        {"pnlcltr", Kw::PnNumber},
        {"pnucrm", Kw::PnNumber},
        {"pnlcrm", Kw::PnNumber},
        {"pnindent", Kw::PnIndent},
        {"pnstart", Kw::PnStart},
        {"pnf", Kw::PnF},
        {"listid", Kw::ListId},
        {"levelnfc", Kw::LevelNfc},
        {"levelnfcn", Kw::LevelNfc},
        {"levelstartat", Kw::LevelStartAt},
        {"listoverridestartat", Kw::ListOverrideStartAt},
        {"par", Kw::Par},
        {"line", Kw::Line},
        {"tab", Kw::Tab},
        {"page", Kw::Page},
        {"sect", Kw::Sect},
        {"cell", Kw::Cell},
        {"nestcell", Kw::Cell},
        {"row", Kw::Row},
        {"nestrow", Kw::Row},
        {"emdash", Kw::EmDash},
        {"endash", Kw::EnDash},
        {"bullet", Kw::Bullet},
        {"lquote", Kw::LQuote},
        {"rquote", Kw::RQuote},
        {"ldblquote", Kw::LDblQuote},
        {"rdblquote", Kw::RDblQuote},
        {"emspace", Kw::EmSpace},
        {"enspace", Kw::EnSpace},
        {"qmspace", Kw::QmSpace},
        {"zwj", Kw::Zwj},
        {"zwnj", Kw::Zwnj},
        {"ltrmark", Kw::LtrMark},
        {"rtlmark", Kw::RtlMark},
        {"pngblip", Kw::PngBlip},
        {"jpegblip", Kw::JpegBlip},
        {"dibitmap", Kw::DiBitmap},
        {"wbitmap", Kw::WBitmap},
        {"wmetafile", Kw::WMetafile},
        {"emfblip", Kw::EmfBlip},
        {"macpict", Kw::OtherPicture},
        {"pmmetafile", Kw::OtherPicture},
        {"picw", Kw::PicW},
        {"pich", Kw::PicH},
        {"picwgoal", Kw::PicWGoal},
        {"pichgoal", Kw::PicHGoal},
        {"picscalex", Kw::PicScaleX},
        {"picscaley", Kw::PicScaleY},
        {"wbmbitspixel", Kw::WbmBitsPixel},
        {"wbmplanes", Kw::WbmPlanes},
        {"wbmwidthbytes", Kw::WbmWidthBytes},
    };
    return table;
}

// Destinations whose whole group is dropped even without the \* mark.
const std::unordered_set<std::string_view>& skippedDestinations()
{
    // A word missing from the keyword table is looked up here. If found, its group is dropped from
    // the word to the closing brace; other unknown words are ignored, while the text of their
    // group is still read.
    static const std::unordered_set<std::string_view> set = {
        "stylesheet",   "info",      "header",       "headerl",       "headerr",      "headerf",
        "footer",       "footerl",   "footerr",      "footerf",       "footnote",     "pntext",
        "listtext",     "fldinst",   "objdata",      "objclass",      "objname",      "nonshppict",
        "shpinst",      "xe",        "tc",           "txe",           "rxe",          "template",
        "revtbl",       "filetbl",   "author",       "operator",      "title",        "subject",
        "keywords",     "comment",   "doccomm",      "company",       "buptim",       "creatim",
        "printim",      "revtim",    "annotation",   "atnid",         "atnauthor",    "atndate",
        "atnref",       "bkmkstart", "bkmkend",      "pnseclvl",      "themedata",    "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl",     "generator",     "rsidtbl",      "private",
        "userprops",    "docvar",    "pgdsctbl",     "listname",      "levelnumbers", "do",
        "falt",         "panose",    "fontemb",      "fontfile",      "blipuid",      "picprop",
        "sp",           "sn",        "sv",           "datafield",     "formfield",    "mmathPr",
        "protusertbl",  "password",  "passwordhash", "wgrffmtfilter", "defchp",       "defpap",
        "fchars",       "lchars",    "hl",           "hlloc",         "hlsrc",        "hlfr",
        "ftnsep",       "ftnsepc",   "ftncn",        "aftnsep",       "aftnsepc",     "aftncn",
        "nonesttables",
    };
    return set;
}

// ASCII letters only: a control word ends at the first character that is not one, a digit
// included.
bool isLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace {

// \pndec and any other word give decimal numbers.
ListNumbering numberingOf(std::string_view word)
{
    if (word == "pnucltr")
        return ListNumbering::UpperLetter;
    if (word == "pnlcltr")
        return ListNumbering::LowerLetter;
    if (word == "pnucrm")
        return ListNumbering::UpperRoman;
    if (word == "pnlcrm")
        return ListNumbering::LowerRoman;
    return ListNumbering::Decimal;
}

// \levelnfc: 0 decimal, 1 and 2 upper and lower roman, 3 and 4 upper and lower letters.
ListNumbering numberingOfNfc(int nfc)
{
    // Every other value reads as decimal here, 23 and 255 included; resolve turns those two into a
    // bullet and no marker.
    switch (nfc) {
    case 1: return ListNumbering::UpperRoman;
    case 2: return ListNumbering::LowerRoman;
    case 3: return ListNumbering::UpperLetter;
    case 4: return ListNumbering::LowerLetter;
    default: return ListNumbering::Decimal;
    }
}

// A bullet's glyph as fonts and writers give it: a dot, a ring (often Courier's "o") or a small square
// (Wingdings' \'a7); Symbol's and Wingdings' characters come as themselves, in their private range or as the
// Latin-1 characters of their bytes.
ListBullet bulletOf(QStringView text)
{
    // The first character that is not a blank or a tab decides. "o" gives a circle and U+00A7 a
    // square; any other character, an empty text and a blank one give a disc.
    for (const QChar qc : text) {
        switch (qc.unicode()) {
        case u'o':
        case 0x25E6: // white bullet
        case 0x25CB: // white circle
        case 0x26AA:
        case 0xF0A1: return ListBullet::Circle;
        case 0x25AA: // black small square
        case 0x25A0:
        case 0x25FE:
        case 0x25FC:
        case 0x00A7: // Wingdings' small square, read as Latin-1
        case 0xF0A7:
        case 0xF06E: return ListBullet::Square;
        case u' ':
        case u'\t': continue;
        default: return ListBullet::Disc;
        }
    }
    return ListBullet::Disc;
}

// A level's \leveltext, without its length: text in which \'00 to \'08 stand for the numbers of the levels. Its
// own number's place splits it into the text before and after; where the level also shows the numbers of the
// levels above it ("1.a."), only what follows its own number is kept.
void affixesOf(QStringView text, int ownLevel, QString& prefix, QString& suffix)
{
    // Characters 0 to 8 are the level placeholders; first and last mark the outermost ones.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() <= 8) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // With no placeholder, prefix and suffix stay as the caller had them.
    if (first < 0)
        return;
    // For level 0 and "(\x00)", the prefix is "(" and the suffix ")". For level 1 and
    // "\x00.\x01)", the first placeholder is level 0's, so the prefix is empty and the suffix is
    // ")".
    prefix = text.at(first).unicode() == ownLevel ? keptMarkerText(text.left(first)) : QString();
    suffix = keptMarkerText(text.mid(last + 1));
}

} // namespace

// Whether the sink takes picture data is asked once, here; it decides how many bytes each picture
// may keep.
RtfParser::RtfParser(RtfSink& sink)
    : m_sink(sink)
    , m_pictureData(sink.wantsPictureData())
{
}

ParseStatus RtfParser::parse(QStringView input)
{
    // m_p and m_end point into `input`, which must stay alive for the whole call.
    m_p = reinterpret_cast<const char16_t*>(input.utf16());
    m_end = m_p + input.size();
    m_states.clear();
    m_states.reserve(64);
    // The base state is never popped, since closeGroup returns when only it is left. The root
    // group's state is pushed above it by the first brace.
    m_states.push_back(State{});
    m_states.back().dest = Dest::Ignore; // nothing before the opening brace is text

    // Reading stops at the brace that closes the root group; anything after it is not looked at.
    while (m_p < m_end && !m_rootClosed) {
        const char16_t c = *m_p;
        switch (c) {
        case '{':
            ++m_p;
            openGroup();
            break;
        case '}':
            ++m_p;
            closeGroup();
            break;
        case '\\':
            ++m_p;
            if (m_p >= m_end) {
                break;
            }
            if (isLetter(*m_p)) {
                // Only the first 32 letters are kept, so a longer word is looked up by its start;
                // the rest are still consumed.
                char word[33];
                int length = 0;
                while (m_p < m_end && isLetter(*m_p)) {
                    if (length < 32)
                        word[length++] = static_cast<char>(*m_p);
                    ++m_p;
                }
                bool negative = false;
                bool hasParam = false;
                long long value = 0;
                // A minus counts only when a digit follows it: "\li-" takes no parameter, and the
                // "-" is then read as text.
                if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && m_p[1] >= '0' && m_p[1] <= '9') {
                    negative = true;
                    ++m_p;
                }
                int digits = 0;
                // Only the first ten digits add to the value, so the long long cannot overflow;
                // the result is clamped to the int range. "\fs99999999999" gives 9999999999, then
                // 2147483647.
                while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
                    if (digits < 10)
                        value = value * 10 + (*m_p - '0');
                    ++digits;
                    hasParam = true;
                    ++m_p;
                }
                value = std::clamp(negative ? -value : value, -2147483647LL, 2147483647LL);
                // A single space after the word only ends it and is not text.
                if (m_p < m_end && *m_p == ' ')
                    ++m_p;
                controlWord(std::string_view(word, length), hasParam, static_cast<int>(value));
            } else {
                // Any other character after the backslash is a control symbol; for \' the two hex
                // digits are read in controlSymbol.
                const char16_t symbol = *m_p++;
                controlSymbol(symbol);
            }
            break;
        // Bare line breaks in the source are not text; an escaped one ends a paragraph.
        case '\r':
        case '\n': ++m_p; break;
        default: plainText(); break;
        }
    }

    // The input ended before the root group closed. It is reported as cut short only while groups
    // are still open. The pending run and the document's end are written either way, with the
    // paragraph properties of the innermost open group.
    if (!m_rootClosed) {
        if (m_states.size() > 1)
            limitReached(ReadShortfall::CutShort, QStringLiteral("The text ends before all its groups are closed."));
        flushRun();
        finishDocument(top().para);
    }
    return m_status;
}

void RtfParser::limitReached(ReadShortfall kind, const QString& what)
{
    // Once complete has been cleared, later calls change nothing, so the status names the first
    // shortfall met.
    if (m_status.complete) {
        m_status.complete = false;
        m_status.problem = what;
        m_status.shortfall = kind;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Groups

void RtfParser::openGroup()
{
    m_skip = 0;
    m_ignorableNext = false;
    const Dest dest = top().dest;
    // The count includes the base state. A group opened past the limit is skipped with all it
    // holds, and no state is pushed for it; the skip also consumes its closing brace.
    if (static_cast<int>(m_states.size()) > limits::MaxGroupDepth) {
        limitReached(ReadShortfall::NestedTooDeep,
                     QStringLiteral("Groups are nested too deeply; the innermost ones were skipped."));
        skipGroupBody();
        return;
    }
    // Nothing we read nests groups inside a picture, a list level or a list's override except ignorable extras,
    // a level's text and the override's levels.
    if (dest == Dest::Picture || (dest == Dest::ListLevel && !nextIsWord("leveltext")) ||
        (dest == Dest::ListOverride && !nextIsWord("lfolevel")) || dest == Dest::LfoLevel) {
        skipGroupBody();
        return;
    }
    if (dest == Dest::Upr && !top().uprFirstSkipped) {
        // \upr carries an ANSI copy first and the Unicode copy in \ud; keep the latter only.
        top().uprFirstSkipped = true;
        skipGroupBody();
        return;
    }
    // The new group inherits every property of its parent. owner is cleared so that closeGroup
    // runs a destination's end actions only in the group whose own word set that destination.
    State copy = top();
    copy.owner = false;
    copy.uprFirstSkipped = false;
    m_states.push_back(copy);
}

void RtfParser::closeGroup()
{
    m_skip = 0;
    m_ignorableNext = false;
    if (m_states.size() <= 1)
        return; // a stray closing brace
    State& s = top();
    switch (s.dest) {
    case Dest::FontTable: finishFontEntry(); break;
    case Dest::Picture:
        // The pending cell separator and the run before are written first, so the picture keeps
        // its place in the text. A picture goes to the sink only when it was opened in body text
        // and has data or ran past the limit.
        if (s.owner) {
            if (m_pendingCell)
                emitPendingCell();
            flushRun();
            if (m_pictureShown && (m_picture.overflow || !m_picture.bytes.isEmpty())) {
                m_sink.picture(m_picture, resolve(s.chr));
                m_paragraphHasContent = true;
            }
            m_picture = PictureData{};
        }
        break;
    case Dest::Pn:
        // The \pn group's list properties go to the enclosing group's paragraph; a \pn group that
        // names no kind counts as a bullet.
        if (s.owner && m_states.size() >= 2) {
            ParaProps& parent = m_states[m_states.size() - 2].para;
            parent.pnKind = s.para.pnKind == ListKind::None ? ListKind::Bullet : s.para.pnKind;
            parent.pnIndent = s.para.pnIndent;
            parent.pnLevel = s.para.pnLevel;
            parent.pnNumbering = s.para.pnNumbering;
            parent.pnStart = s.para.pnStart;
            parent.pnBefore = s.para.pnBefore;
            parent.pnAfter = s.para.pnAfter;
            parent.pnAfterGiven = s.para.pnAfterGiven;
            m_paragraphHasProps = true;
        }
        break;
    case Dest::PnBefore:
    case Dest::PnAfter:
        if (s.owner && m_states.size() >= 2) {
            // The marker text goes to the \pn group's state just below. pnAfterGiven lets resolve
            // set a suffix, even an empty one, only when the group gave it.
            flushMarkerBytes();
            ParaProps& pn = m_states[m_states.size() - 2].para;
            if (s.dest == Dest::PnBefore) {
                pn.pnBefore = m_marker;
            } else {
                pn.pnAfter = m_marker;
                pn.pnAfterGiven = true;
            }
        }
        break;
    case Dest::LevelText:
        if (s.owner) {
            flushMarkerBytes();
            // The first character counts those that follow; ';' ends the text. Where the count reaches the end
            // of the group, the last ';' still ends it: this program once counted a character it left out.
            const qsizetype length = m_marker.isEmpty() ? 0 : m_marker.at(0).unicode();
            // "\'02\'00.;" holds a count of 2, level 0's placeholder, "." and ";", and the first
            // branch takes "\x00.". "\'03\'00.;" counts the ";" too, so the second branch takes
            // the rest and chops the ";", which gives the same.
            if (length + 1 < m_marker.size()) {
                m_level.text = m_marker.mid(1, length);
            } else {
                m_level.text = m_marker.mid(1);
                if (m_level.text.endsWith(u';'))
                    m_level.text.chop(1);
            }
            m_level.hasText = true;
        }
        break;
    case Dest::List:
        if (s.owner)
            finishList();
        break;
    case Dest::ListLevel:
        // Only the first nine levels are kept, the ones \ilvl can reach. A level's index is the
        // number of levels before it; affixesOf compares it with the placeholders.
        if (s.owner && m_levels.size() < 9) {
            m_level.bullet = bulletOf(m_level.text);
            if (m_level.hasText)
                affixesOf(m_level.text, int(m_levels.size()), m_level.prefix, m_level.suffix);
            m_levels.append(m_level);
        }
        break;
    case Dest::ListOverride:
        if (s.owner)
            finishListOverride();
        break;
    case Dest::LfoLevel:
        // The override's levels come in the order of the list's levels.
        if (s.owner && m_override.levels < int(m_override.starts.size()))
            m_override.starts[m_override.levels++] = m_lfoStartAt ? m_lfoStart : -1;
        break;
    default: break;
    }
    // Only the root group's state and the base are left, so this is the root closing; s is used
    // before the pop below.
    if (m_states.size() == 2) {
        // The root group closes: the document ends here, whatever follows.
        flushRun();
        finishDocument(s.para);
        m_rootClosed = true;
    }
    m_states.pop_back();
    stateChanged();
}

// Skips to the brace that closes the group we are in, minding escapes and \bin data.
void RtfParser::skipGroupBody()
{
    // depth starts at 1 for the group already open. The character after a backslash is stepped
    // over, so escaped braces do not count. \bin data is jumped, so its bytes cannot close the
    // group.
    int depth = 1;
    while (m_p < m_end) {
        const char16_t c = *m_p++;
        if (c == '\\') {
            if (m_p >= m_end)
                return;
            if (isLetter(*m_p)) {
                const char16_t* start = m_p;
                while (m_p < m_end && isLetter(*m_p))
                    ++m_p;
                const bool isBin = (m_p - start == 3) && start[0] == 'b' && start[1] == 'i' && start[2] == 'n';
                long long value = 0;
                bool negative = false;
                if (m_p < m_end && *m_p == '-') {
                    negative = true;
                    ++m_p;
                }
                int digits = 0;
                while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
                    if (digits++ < 10)
                        value = value * 10 + (*m_p - '0');
                    ++m_p;
                }
                if (m_p < m_end && *m_p == ' ')
                    ++m_p;
                // Clamped to what is left of the input; a zero or negative length jumps nothing.
                if (isBin && !negative && value > 0)
                    m_p += std::min<long long>(value, m_end - m_p);
            } else {
                ++m_p;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return;
        }
    }
}

// Called just after a destination word: skips the rest of the group and pops the state its brace
// pushed, without closeGroup's end actions. At the base level there is nothing to pop.
void RtfParser::skipDestination()
{
    skipGroupBody();
    if (m_states.size() > 1) {
        m_states.pop_back();
        stateChanged();
    }
}

void RtfParser::setDest(Dest dest)
{
    // owner marks this group as the one whose word set the destination, for closeGroup.
    top().dest = dest;
    top().owner = true;
    stateChanged();
}

bool RtfParser::isSkippedDestination(std::string_view word) const
{
    return skippedDestinations().count(word) > 0;
}

bool RtfParser::nextIsWord(std::string_view word) const
{
    const char16_t* p = m_p;
    if (p >= m_end || *p++ != u'\\')
        return false;
    for (const char c : word) {
        if (p >= m_end || *p++ != char16_t(c))
            return false;
    }
    // The word must end there: "\leveltexts" does not match "leveltext".
    return p >= m_end || !isLetter(*p);
}

// ---------------------------------------------------------------------------------------------------------------
// Control words

void RtfParser::controlSymbol(char16_t c)
{
    // \* applies to the next control word only; any other symbol or text clears it.
    if (c == '*') {
        m_ignorableNext = true;
        return;
    }
    m_ignorableNext = false;
    if (c == '\'') {
        // \'e9 gives 0xE9. With one hex digit, as in "\'4x", that digit is consumed; with none,
        // nothing after the quote is.
        int value = -1;
        const int high = m_p < m_end ? hexValue(m_p[0]) : -1;
        const int low = m_end - m_p >= 2 ? hexValue(m_p[1]) : -1;
        if (high >= 0 && low >= 0) {
            value = high * 16 + low;
            m_p += 2;
        } else if (high >= 0) {
            ++m_p; // a broken escape takes its one digit with it
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (value < 0)
            return; // truncated escape: dropped
        // Outside text, font names and marker text, the byte is dropped.
        switch (top().dest) {
        case Dest::Text: textByte(static_cast<unsigned char>(value)); break;
        case Dest::FontTable: fontByte(static_cast<unsigned char>(value)); break;
        case Dest::PnBefore:
        case Dest::PnAfter:
        case Dest::LevelText: markerByte(static_cast<unsigned char>(value)); break;
        default: break;
        }
        return;
    }
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are literal characters of whatever is being read.
        if (top().dest == Dest::Text)
            textByte(static_cast<unsigned char>(c));
        else if (top().dest == Dest::FontTable)
            fontByte(static_cast<unsigned char>(c));
        else if (isMarkerText(top().dest))
            markerByte(static_cast<unsigned char>(c));
        break;
    case '~': textUnicode(0x00A0); break;
    case '_': textUnicode(0x2011); break;
    // A backslash before a line break is the same as \par.
    case '\r':
    case '\n':
        if (top().dest == Dest::Text)
            paragraphEnd();
        break;
    case '\t': textUnicode('\t'); break;
    default: break; // \- \: \| and unknown symbols
    }
}

void RtfParser::controlWord(std::string_view word, bool hasParam, int param)
{
    const auto& table = keywords();
    const auto found = table.find(word);
    const Kw kw = found == table.end() ? Kw::Unknown : found->second;

    // After \*, only these destinations are read; any other word, known or not, drops its whole
    // group.
    if (m_ignorableNext) {
        m_ignorableNext = false;
        switch (kw) {
        case Kw::Pn:
        case Kw::ListTable:
        case Kw::ListOverrideTable:
        case Kw::Ud:
        case Kw::ShpPict:
        case Kw::FldRslt:
        case Kw::Result:
        case Kw::Pict:
        case Kw::FontTable:
        case Kw::ColorTable:
        case Kw::NestTableProps: break;
        default: skipDestination(); return;
        }
    }

    if (kw == Kw::Unknown) {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (isSkippedDestination(word))
            skipDestination();
        return;
    }

    // \bin never counts towards the skip, so its data is always jumped as binary, never read as
    // RTF.
    if (m_skip > 0 && kw != Kw::Bin) {
        --m_skip;
        return;
    }

    State& s = top();
    CharProps& chr = s.chr;
    ParaProps& para = s.para;
    // A toggle with no parameter or a nonzero one turns on: "\b" and "\b1" set bold, "\b0" clears
    // it.
    const bool on = !hasParam || param != 0;

    switch (kw) {
    // --- destinations
    case Kw::FontTable:
        setDest(Dest::FontTable);
        // No font entry is open until its \f word.
        m_currentFont = -1;
        break;
    case Kw::ColorTable:
        setDest(Dest::ColorTable);
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case Kw::Pict:
        flushRun();
        m_pictureShown = s.dest == Dest::Text; // a picture in a list marker or a table is not content
        setDest(Dest::Picture);
        m_picture = PictureData{};
        m_hexHigh = -1;
        break;
    case Kw::Pn:
        setDest(Dest::Pn);
        // The \pn group starts from no list, so the values of an earlier \pn inherited from the
        // parent do not carry in.
        top().para.pnKind = ListKind::None;
        top().para.pnIndent = 0;
        top().para.pnLevel = 0;
        top().para.pnNumbering = ListNumbering::Decimal;
        top().para.pnStart = 1;
        top().para.pnFont = -1;
        top().para.pnBefore.clear();
        top().para.pnAfter.clear();
        top().para.pnAfterGiven = false;
        break;
    case Kw::ListTable: setDest(Dest::ListTable); break;
    case Kw::ListOverrideTable: setDest(Dest::ListOverrideTable); break;
    case Kw::List:
        // Table words count only inside their own table; elsewhere they change nothing, and the
        // group keeps its parent's destination.
        if (s.dest == Dest::ListTable) {
            setDest(Dest::List);
            m_listId = 0;
            m_levels.clear();
        }
        break;
    case Kw::ListLevel:
        if (s.dest == Dest::List) {
            setDest(Dest::ListLevel);
            m_level = ListLevel{};
        }
        break;
    case Kw::ListOverride:
        if (s.dest == Dest::ListOverrideTable) {
            setDest(Dest::ListOverride);
            m_override = ListOverride{};
            m_overrideLs = 0;
        }
        break;
    case Kw::LfoLevel:
        if (s.dest == Dest::ListOverride) {
            setDest(Dest::LfoLevel);
            m_lfoStartAt = false;
            m_lfoStart = 1;
        }
        break;
    case Kw::Upr: setDest(Dest::Upr); break;
    case Kw::Ud:
    case Kw::FldRslt:
    case Kw::Result:
    case Kw::ShpRslt:
    case Kw::ShpPict:
    case Kw::Field:
    case Kw::Object:
        if (s.dest == Dest::Upr || kw == Kw::FldRslt || kw == Kw::Result)
            setDest(Dest::Text);
        break;
    case Kw::PnTxtB:
    case Kw::PnTxtA:
        if (s.dest == Dest::Pn) {
            setDest(kw == Kw::PnTxtB ? Dest::PnBefore : Dest::PnAfter);
            m_marker.clear();
            m_markerBytes.clear();
        } else {
            // \pntxtb or \pntxta outside a \pn group: its text is ignored.
            setDest(Dest::Ignore);
        }
        break;
    case Kw::NestTableProps:
        // A nested row's properties end with its \nestrow, all we take of them: the row ends here.
        skipDestination();
        // skipDestination has popped the group of the properties, so the top is now the group
        // around it.
        if (top().dest == Dest::Text)
            paragraphEnd();
        return;
    case Kw::LevelText:
        if (s.dest != Dest::ListLevel) {
            skipDestination();
            return;
        }
        setDest(Dest::LevelText);
        m_marker.clear();
        m_markerBytes.clear();
        break;

    // --- document
    case Kw::Rtf:
        // \rtf starts the body only at depth two, in the root group; a nested \rtf does nothing.
        if (m_states.size() == 2)
            setDest(Dest::Text);
        break;
    case Kw::Ansi:
        // These set the code page used for bytes whose font names none.
        m_ansiCodePage = 1252;
        stateChanged();
        break;
    case Kw::Mac:
        m_ansiCodePage = 10000;
        stateChanged();
        break;
    case Kw::Pc:
        m_ansiCodePage = 437;
        stateChanged();
        break;
    case Kw::Pca:
        m_ansiCodePage = 850;
        stateChanged();
        break;
    case Kw::AnsiCpg:
        if (hasParam && param > 0) {
            m_ansiCodePage = param;
            stateChanged();
        }
        break;
    case Kw::Deff:
        m_defaultFont = param;
        stateChanged();
        break;
    case Kw::Uc: s.uc = std::clamp(param, 0, 16); break;
    case Kw::U: {
        int unit = param;
        // UTF-16 units above 32767 are written negative: -4064 becomes 61472. A value still out of
        // range writes nothing, but it still starts the skip.
        if (unit < 0)
            unit += 65536;
        if (unit >= 0 && unit <= 0xFFFF) {
            if (s.dest == Dest::Text)
                textUnicode(static_cast<char16_t>(unit));
            else if (s.dest == Dest::FontTable)
                fontUnicode(static_cast<char16_t>(unit));
            else if (isMarkerText(s.dest))
                markerUnicode(static_cast<char16_t>(unit));
        }
        m_skip = s.uc;
        break;
    }
    case Kw::Bin: binaryData(hasParam ? param : 0); break;

    // --- font and colour tables
    case Kw::F:
        if (s.dest == Dest::FontTable) {
            finishFontEntry();
            // Past MaxFonts, a number already in the table can still be redefined. A new one is
            // ignored, and so is its name text, since no entry is open.
            if (m_fonts.contains(param) || m_fonts.size() < limits::MaxFonts) {
                m_currentFont = param;
                m_fonts[param] = Font{};
            } else {
                m_currentFont = -1;
                limitReached(ReadShortfall::TableTooLarge,
                             QStringLiteral("The font table is too large; extra fonts were ignored."));
            }
        } else if (s.dest == Dest::Text || s.dest == Dest::Ignore) {
            // In text or ignored groups \f selects the run's font; the number is looked up only
            // when a run is resolved.
            chr.font = param;
            stateChanged();
        }
        break;
    case Kw::FCharset:
        if (s.dest == Dest::FontTable && m_currentFont >= 0 && m_fonts.contains(m_currentFont)) {
            Font& f = m_fonts[m_currentFont];
            f.charset = param;
            // \fcharset sets the code page only where \cpg has not; \cpg always replaces it.
            if (f.codePage == 0)
                f.codePage = RtfCodePage::codePageOfCharset(param);
        }
        break;
    case Kw::Cpg:
        if (s.dest == Dest::FontTable && m_currentFont >= 0 && m_fonts.contains(m_currentFont) && param > 0)
            m_fonts[m_currentFont].codePage = param;
        break;
    case Kw::Red:
        m_red = std::clamp(param, 0, 255);
        m_colorSet = true;
        break;
    case Kw::Green:
        m_green = std::clamp(param, 0, 255);
        m_colorSet = true;
        break;
    case Kw::Blue:
        m_blue = std::clamp(param, 0, 255);
        m_colorSet = true;
        break;

    // --- character
    case Kw::Plain:
        chr = CharProps{};
        stateChanged();
        break;
    case Kw::Fs:
        // In half points, capped at 3276; no parameter or zero leaves the size unset (-1).
        chr.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : -1;
        stateChanged();
        break;
    case Kw::B:
        chr.bold = on;
        stateChanged();
        break;
    case Kw::I:
        chr.italic = on;
        stateChanged();
        break;
    case Kw::Ul:
    case Kw::UlOther:
        chr.underline = on;
        stateChanged();
        break;
    case Kw::UlNone:
        chr.underline = false;
        stateChanged();
        break;
    case Kw::Strike:
    case Kw::StrikeD:
        chr.strike = on;
        stateChanged();
        break;
    case Kw::Cf:
        // An index into the colour table; resolve gives no colour for 0.
        chr.color = std::max(0, param);
        stateChanged();
        break;
    case Kw::Highlight:
        chr.highlight = std::max(0, param);
        stateChanged();
        break;
    case Kw::V:
        chr.hidden = on;
        stateChanged();
        break;
    case Kw::Super:
        chr.vertical = 1;
        stateChanged();
        break;
    case Kw::Sub:
        chr.vertical = 2;
        stateChanged();
        break;
    case Kw::NoSuperSub:
        chr.vertical = 0;
        stateChanged();
        break;
    case Kw::Loch:
    case Kw::Hich:
    case Kw::Dbch:
    case Kw::RtlCh:
    case Kw::LtrCh:
        chr.script = kw == Kw::Loch    ? Script::Loch
                     : kw == Kw::Hich  ? Script::Hich
                     : kw == Kw::Dbch  ? Script::Dbch
                     : kw == Kw::RtlCh ? Script::Rtl
                                       : Script::None;
        stateChanged();
        break;
    // Only double-byte text has properties of its own here; right-to-left and single-byte text keep the plain ones.
    case Kw::AB:
        // These words change only double-byte text; in other scripts they are ignored.
        if (chr.script == Script::Dbch) {
            chr.dbBold = on;
            stateChanged();
        }
        break;
    case Kw::AI:
        if (chr.script == Script::Dbch) {
            chr.dbItalic = on;
            stateChanged();
        }
        break;
    case Kw::AFs:
        if (chr.script == Script::Dbch) {
            chr.dbHalfPoints = hasParam && param > 0 ? std::min(param, 3276) : -1;
            stateChanged();
        }
        break;
    case Kw::AF:
        if (chr.script == Script::Dbch) {
            chr.dbFont = std::max(-1, param);
            stateChanged();
        }
        break;

    // --- paragraph
    case Kw::Pard:
        // \pard resets the paragraph's properties and still counts as properties given, so
        // finishDocument writes a last paragraph that has only \pard with its format.
        para = ParaProps{};
        m_paragraphHasProps = true;
        break;
    case Kw::Ql:
    case Kw::Qc:
    case Kw::Qr:
    case Kw::Qj:
        para.align = kw == Kw::Ql   ? ParaFormat::Left
                     : kw == Kw::Qc ? ParaFormat::Centre
                     : kw == Kw::Qr ? ParaFormat::Right
                                    : ParaFormat::Justify;
        m_paragraphHasProps = true;
        break;
    case Kw::Li:
        // Clamped to ±31680 twips, as are the first-line and right indents.
        para.left = std::clamp(param, -31680, 31680);
        m_paragraphHasProps = true;
        break;
    case Kw::Fi:
        para.first = std::clamp(param, -31680, 31680);
        m_paragraphHasProps = true;
        break;
    case Kw::Ri:
        para.right = std::clamp(param, -31680, 31680);
        m_paragraphHasProps = true;
        break;
    case Kw::Ls:
        // Inside an override, \ls is the override's own number, by which paragraphs find it.
        if (s.dest == Dest::ListOverride) {
            m_overrideLs = param;
        } else {
            para.ls = param;
            m_paragraphHasProps = true;
        }
        break;
    case Kw::Ilvl:
        // Clamped to the nine levels a list keeps here.
        para.ilvl = std::clamp(param, 0, 8);
        m_paragraphHasProps = true;
        break;
    case Kw::PnLvlBlt:
        if (s.dest == Dest::Pn) {
            para.pnKind = ListKind::Bullet;
            para.pnLevel = 11;
        }
        break;
    case Kw::PnLvlBody:
    case Kw::PnLvl:
    case Kw::PnNumber:
        if (s.dest != Dest::Pn)
            break;
        // A bullet stays one even when a number style follows it.
        if (para.pnKind != ListKind::Bullet)
            para.pnKind = ListKind::Numbered;
        if (kw == Kw::PnLvlBody)
            para.pnLevel = 10;
        else if (kw == Kw::PnLvl)
            para.pnLevel = std::clamp(param, 1, 9);
        else
            para.pnNumbering = numberingOf(word);
        break;
    case Kw::PnStart:
        // Clamped to 0..32767, as are the \levelstartat values.
        if (s.dest == Dest::Pn)
            para.pnStart = std::clamp(param, 0, 32767);
        break;
    case Kw::PnIndent:
        if (s.dest == Dest::Pn)
            para.pnIndent = std::clamp(param, 0, 31680);
        break;
    case Kw::PnF:
        if (s.dest == Dest::Pn)
            para.pnFont = param;
        break;
    case Kw::ListId:
        if (s.dest == Dest::List)
            m_listId = param;
        else if (s.dest == Dest::ListOverride)
            m_override.listId = param;
        break;
    case Kw::LevelNfc:
        if (s.dest == Dest::ListLevel)
            m_level.nfc = param;
        break;
    case Kw::LevelStartAt:
        if (s.dest == Dest::ListLevel)
            m_level.start = std::clamp(param, 0, 32767);
        else if (s.dest == Dest::LfoLevel)
            m_lfoStart = std::clamp(param, 0, 32767);
        break;
    case Kw::ListOverrideStartAt:
        if (s.dest == Dest::LfoLevel)
            m_lfoStartAt = true;
        break;

    // --- breaks and symbols
    case Kw::Par:
        if (s.dest == Dest::Text)
            paragraphEnd();
        break;
    case Kw::Page:
    case Kw::Sect:
        // A page or section break ends a paragraph only when the paragraph has content, so one
        // right after \par adds no empty paragraph.
        if (s.dest == Dest::Text && (m_paragraphHasContent || !m_run.isEmpty() || !m_bytes.isEmpty()))
            paragraphEnd();
        break;
    case Kw::Row:
        if (s.dest == Dest::Text) {
            // The last cell's separator is dropped, so a row carries no trailing tab, and the row
            // ends the paragraph.
            m_pendingCell = false;
            paragraphEnd();
        }
        break;
    case Kw::Cell:
        if (s.dest == Dest::Text)
            cellEnd();
        break;
    case Kw::Line: textUnicode(QChar::LineSeparator); break;
    case Kw::Tab: textUnicode('\t'); break;
    case Kw::EmDash: textUnicode(0x2014); break;
    case Kw::EnDash: textUnicode(0x2013); break;
    case Kw::Bullet: textUnicode(0x2022); break;
    case Kw::LQuote: textUnicode(0x2018); break;
    case Kw::RQuote: textUnicode(0x2019); break;
    case Kw::LDblQuote: textUnicode(0x201C); break;
    case Kw::RDblQuote: textUnicode(0x201D); break;
    case Kw::EmSpace: textUnicode(0x2003); break;
    case Kw::EnSpace: textUnicode(0x2002); break;
    case Kw::QmSpace: textUnicode(0x2005); break;
    case Kw::Zwj: textUnicode(0x200D); break;
    case Kw::Zwnj: textUnicode(0x200C); break;
    case Kw::LtrMark: textUnicode(0x200E); break;
    case Kw::RtlMark: textUnicode(0x200F); break;

    // --- pictures
    case Kw::PngBlip: m_picture.kind = PictureData::Png; break;
    case Kw::JpegBlip: m_picture.kind = PictureData::Jpeg; break;
    case Kw::DiBitmap: m_picture.kind = PictureData::Dib; break;
    case Kw::WBitmap: m_picture.kind = PictureData::DeviceBitmap; break;
    case Kw::WMetafile: m_picture.kind = PictureData::Wmf; break;
    case Kw::EmfBlip: m_picture.kind = PictureData::Emf; break;
    case Kw::OtherPicture: m_picture.kind = PictureData::Unknown; break;
    case Kw::PicW: m_picture.picw = param; break;
    case Kw::PicH: m_picture.pich = param; break;
    case Kw::PicWGoal: m_picture.goalw = param; break;
    case Kw::PicHGoal: m_picture.goalh = param; break;
    case Kw::PicScaleX: m_picture.scalex = param; break;
    case Kw::PicScaleY: m_picture.scaley = param; break;
    case Kw::WbmBitsPixel: m_picture.bitsPerPixel = param; break;
    case Kw::WbmPlanes: m_picture.planes = param; break;
    case Kw::WbmWidthBytes: m_picture.widthBytes = param; break;
    case Kw::Unknown: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Text

void RtfParser::plainText()
{
    m_ignorableNext = false;
    const Dest dest = top().dest;
    const char16_t* start = m_p;
    while (m_p < m_end) {
        const char16_t c = *m_p;
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
            break;
        ++m_p;
    }
    QStringView text(start, m_p - start);
    while (m_skip > 0 && !text.isEmpty()) {
        text = text.mid(1);
        --m_skip;
    }
    if (text.isEmpty())
        return;

    switch (dest) {
    case Dest::Text:
        syncRun();
        // Hidden text is dropped here, so hidden runs never reach the sink.
        if (m_runProps.hidden)
            return;
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            // Tab is the only control character kept. Characters below 0x100 are bytes of 8-bit
            // text, to be decoded by the run's code page; wider ones are already decoded and go as
            // they are.
            if (c == '\t') {
                textUnicode('\t');
            } else if (c < 0x20) {
                continue;
            } else if (c < 0x100) {
                if (m_pendingCell)
                    emitPendingCell();
                m_bytes.append(static_cast<char>(c));
            } else {
                textUnicode(c);
            }
        }
        break;
    case Dest::FontTable: fontText(text); break;
    case Dest::ColorTable: colorText(text); break;
    case Dest::PnBefore:
    case Dest::PnAfter:
    case Dest::LevelText:
        // Marker text works the same way: bytes are decoded later by the marker's font, and wider
        // characters go as they are.
        for (const QChar qc : text) {
            if (qc.unicode() < 0x100)
                markerByte(static_cast<unsigned char>(qc.unicode()));
            else
                markerUnicode(qc.unicode());
        }
        break;
    case Dest::Picture: pictureText(text); break;
    default: break;
    }
}

void RtfParser::syncRun()
{
    // Nothing is checked while m_serial equals the serial of the last check. When it differs, the
    // run is written out only if the properties or the code page really changed, so neighbouring
    // text of equal format joins one run.
    if (m_runSerial == m_serial)
        return;
    m_runSerial = m_serial;
    const CharProps& current = top().chr;
    const int codePage = codePageOf(current);
    if (current == m_runProps && codePage == m_runCodePage)
        return;
    flushRun();
    m_runProps = current;
    m_runCodePage = codePage;
}

void RtfParser::textByte(unsigned char byte)
{
    syncRun();
    if (m_runProps.hidden)
        return;
    if (m_pendingCell)
        emitPendingCell();
    m_bytes.append(static_cast<char>(byte));
}

void RtfParser::textUnicode(char16_t unit)
{
    if (top().dest == Dest::FontTable) {
        fontUnicode(unit);
        return;
    }
    if (isMarkerText(top().dest)) {
        markerUnicode(unit);
        return;
    }
    if (top().dest != Dest::Text)
        return;
    syncRun();
    if (m_runProps.hidden)
        return;
    if (m_pendingCell)
        emitPendingCell();
    // Bytes before this character are decoded first, so the text keeps its order.
    flushBytes();
    m_run.append(QChar(unit));
}

void RtfParser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_codePages.decode(m_runCodePage, m_bytes, m_run);
    m_bytes.clear();
}

// Characters that QTextDocument reserves for its own structure, or that no reader sees, never reach it.
static void dropStructureCharacters(QString& run)
{
    // Compacts in place: out trails i once a character has been dropped, and characters move only
    // after the first change. "a\x01b" becomes "ab", and a paragraph separator is kept as a line
    // separator.
    qsizetype out = 0;
    bool changed = false;
    for (qsizetype i = 0; i < run.size(); ++i) {
        char16_t c = run.at(i).unicode();
        if ((c < 0x20 && c != '\t') || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1) {
            changed = true;
            continue;
        }
        if (c == QChar::ParagraphSeparator) {
            c = QChar::LineSeparator;
            changed = true;
        }
        if (changed)
            run[out] = QChar(c);
        ++out;
    }
    if (changed)
        run.truncate(out);
}

void RtfParser::flushRun()
{
    flushBytes();
    dropStructureCharacters(m_run);
    // A run emptied by the dropping is not sent, and does not count as paragraph content.
    if (m_run.isEmpty())
        return;
    m_sink.text(m_run, resolve(m_runProps));
    m_run.clear();
    m_paragraphHasContent = true;
}

void RtfParser::paragraphEnd()
{
    // A pending cell separator is dropped at the paragraph's end, and the cell count starts over
    // for the next row. The paragraph takes the format of the top group at the time of the mark.
    m_pendingCell = false;
    m_cellsInRow = 0;
    flushRun();
    m_sink.paragraphEnd(resolve(top().para));
    m_paragraphHasContent = false;
    m_paragraphHasProps = false;
}

// What follows the last paragraph mark is a paragraph of its own only when it has content or its own properties;
// an empty one does not carry on the list or the format of the paragraph before.
void RtfParser::finishDocument(const ParaProps& para)
{
    // An empty last paragraph is finished with a default format.
    m_sink.finish(m_paragraphHasContent || m_paragraphHasProps ? resolve(para) : ParaFormat{});
}

void RtfParser::cellEnd()
{
    // The separator is written only when something follows, so a row carries no trailing tab.
    if (m_pendingCell)
        emitPendingCell();
    // The separator waits for text, a picture or another \cell to follow; \row and a paragraph end
    // drop it.
    m_pendingCell = true;
}

void RtfParser::emitPendingCell()
{
    m_pendingCell = false;
    ++m_cellsInRow;
    // The first 1023 separators of a row are tabs; from the 1024th on, they are blanks.
    const char16_t separator = m_cellsInRow < limits::MaxCellsPerRow ? u'\t' : u' ';
    flushBytes();
    m_run.append(QChar(separator));
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures

namespace {

// What each byte is worth as a hex digit; -1 for what is none.
constexpr std::array<signed char, 256> HexDigits = [] {
    // Built at compile time, so each character costs one table read.
    std::array<signed char, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[size_t(c)] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                            : -1);
    return digits;
}();

} // namespace

// Hex digits of a picture's data, whatever lies between them: a photo's data runs to tens of millions of them.
void RtfParser::pictureText(QStringView text)
{
    QByteArray& bytes = m_picture.bytes;
    // A sink that takes no picture data is told of a picture all the same, with its first byte.
    if (!m_pictureData && !bytes.isEmpty())
        return;
    // A sink without picture data keeps one byte, enough to tell it that a picture was there.
    const qsizetype limit = m_pictureData ? qsizetype(pictures::limits::MaxPictureBytes) : 1;
    const qsizetype before = bytes.size();
    // A digit left over from the text before pairs with the first one here.
    const qsizetype most = std::min<qsizetype>((text.size() + 1) / 2, limit - before);
    const qsizetype capacity = bytes.capacity();
    bytes.resize(before + std::max<qsizetype>(most, 0));
    // The buffer moved or grew, so preferLargePages is asked again for its new memory.
    if (bytes.capacity() != capacity)
        base::preferLargePages(bytes.data(), bytes.capacity());
    char* out = bytes.data() + before;
    const char* const end = bytes.constData() + bytes.size();
    int high = m_hexHigh;
    for (const QChar qc : text) {
        // Only the low byte is looked up. Anything that is not a hex digit, spaces and line breaks
        // included, is passed over.
        const int value = HexDigits[qc.unicode() & 0xFF];
        if (value < 0)
            continue;
        if (high < 0) {
            high = value;
            continue;
        }
        // Full. A sink without picture data stops at its one byte. Otherwise the picture is marked
        // as overflowing, reported once, and the rest of its digits are read and dropped.
        if (out == end) {
            if (!m_pictureData)
                break;
            if (!m_picture.overflow)
                limitReached(ReadShortfall::Pictures,
                             QStringLiteral("A picture is larger than allowed and was left out."));
            m_picture.overflow = true;
        } else {
            *out++ = static_cast<char>(high * 16 + value);
        }
        high = -1;
    }
    bytes.resize(out - bytes.constData());
    // An odd digit at the end waits for the next piece of text.
    m_hexHigh = high;
}

void RtfParser::binaryData(int length)
{
    // A zero or negative length takes nothing.
    if (length <= 0)
        return;
    const long long available = m_end - m_p;
    const long long take = std::min<long long>(length, available);
    // In a picture, the low byte of each character is kept. Past the limit, none of this block is
    // kept and the picture is marked as overflowing. Elsewhere the data is stepped over.
    if (top().dest == Dest::Picture) {
        if (m_picture.bytes.size() + take > pictures::limits::MaxPictureBytes) {
            m_picture.overflow = true;
            limitReached(ReadShortfall::Pictures, QStringLiteral("A picture is larger than allowed and was left out."));
        } else {
            const qsizetype old = m_picture.bytes.size();
            m_picture.bytes.resize(old + take);
            char* out = m_picture.bytes.data() + old;
            for (long long i = 0; i < take; ++i)
                out[i] = static_cast<char>(m_p[i] & 0xFF);
        }
    }
    m_p += take;
    // Fewer characters were left than the length asked, so the read counts as cut short.
    if (take < length)
        limitReached(ReadShortfall::CutShort, QStringLiteral("Binary data runs past the end of the text."));
}

// ---------------------------------------------------------------------------------------------------------------
// Header tables

void RtfParser::fontText(QStringView text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // ';' ends the entry; with no entry open, name text is dropped until the next \f.
        if (c == ';') {
            finishFontEntry();
            m_currentFont = -1;
        } else if (c < 0x100) {
            fontByte(static_cast<unsigned char>(c));
        } else {
            fontUnicode(c);
        }
    }
}

void RtfParser::fontByte(unsigned char byte)
{
    // The name's cap counts undecoded bytes and decoded characters together.
    if (m_currentFont < 0 || m_fontBytes.size() + m_fontName.size() >= limits::MaxFontNameLength)
        return;
    m_fontBytes.append(static_cast<char>(byte));
}

void RtfParser::fontUnicode(char16_t unit)
{
    if (m_currentFont < 0 || m_fontBytes.size() + m_fontName.size() >= limits::MaxFontNameLength)
        return;
    // Pending bytes are decoded first, by the font's code page or the document's, so the name
    // keeps its order.
    if (!m_fontBytes.isEmpty()) {
        const Font& f = m_fonts[m_currentFont];
        m_codePages.decode(f.codePage ? f.codePage : m_ansiCodePage, m_fontBytes, m_fontName);
        m_fontBytes.clear();
    }
    m_fontName.append(QChar(unit));
}

void RtfParser::finishFontEntry()
{
    if (m_currentFont >= 0 && m_fonts.contains(m_currentFont)) {
        Font& f = m_fonts[m_currentFont];
        if (!m_fontBytes.isEmpty())
            m_codePages.decode(f.codePage ? f.codePage : m_ansiCodePage, m_fontBytes, m_fontName);
        // Control characters, line breaks and tabs are taken out and blanks are trimmed; a name
        // left empty leaves the entry's name as it is.
        dropStructureCharacters(m_fontName);
        m_fontName.remove(QChar::LineSeparator).remove(QLatin1Char('\t'));
        const QString name = m_fontName.trimmed();
        if (!name.isEmpty())
            f.name = name;
    }
    m_fontBytes.clear();
    m_fontName.clear();
    stateChanged();
}

void RtfParser::colorText(QStringView text)
{
    for (const QChar qc : text) {
        // Only ';' matters here, as the colour values come as control words.
        // "\red255\green0\blue0;" adds red; a bare ";" adds an invalid QColor, an entry that names
        // no colour.
        if (qc != u';')
            continue;
        // Past MaxColors, entries are not added and the table is reported too large; the
        // components are reset either way.
        if (m_colors.size() < limits::MaxColors)
            m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
        else
            limitReached(ReadShortfall::TableTooLarge,
                         QStringLiteral("The colour table is too large; extra colours were ignored."));
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
    }
    stateChanged();
}

// ---------------------------------------------------------------------------------------------------------------
// The text around a list item's number

bool RtfParser::isMarkerText(Dest dest)
{
    return dest == Dest::PnBefore || dest == Dest::PnAfter || dest == Dest::LevelText;
}

void RtfParser::markerByte(unsigned char byte)
{
    // A level's length is a count, not a character of any code page.
    if (top().dest == Dest::LevelText && m_marker.isEmpty() && m_markerBytes.isEmpty())
        m_marker.append(QChar(byte));
    else if (m_marker.size() + m_markerBytes.size() < MaxMarkerLength)
        m_markerBytes.append(static_cast<char>(byte));
}

void RtfParser::markerUnicode(char16_t unit)
{
    flushMarkerBytes();
    if (m_marker.size() < MaxMarkerLength)
        m_marker.append(QChar(unit));
}

// Bytes of a \pn group's text are in the code page of its \pnf font.
void RtfParser::flushMarkerBytes()
{
    if (m_markerBytes.isEmpty())
        return;
    const State& s = top();
    // A level's text uses the group's font; \pn text uses \pnf when given, else the group's font.
    const int font = s.dest == Dest::LevelText || s.para.pnFont < 0 ? s.chr.font : s.para.pnFont;
    m_codePages.decode(codePageOfFont(font), m_markerBytes, m_marker);
    m_markerBytes.clear();
}

void RtfParser::finishList()
{
    // At the limit, only lists already in the table can be replaced and a new id is dropped; a
    // repeated id replaces the earlier list.
    if (m_listLevels.size() < limits::MaxLists || m_listLevels.contains(m_listId))
        m_listLevels.insert(m_listId, m_levels);
}

void RtfParser::finishListOverride()
{
    // The same cap for overrides, keyed by the override's \ls number.
    if (m_listOverrides.size() < limits::MaxLists || m_listOverrides.contains(m_overrideLs))
        m_listOverrides.insert(m_overrideLs, m_override);
}

// ---------------------------------------------------------------------------------------------------------------
// Resolution against the tables

int RtfParser::codePageOf(const CharProps& chr) const
{
    return codePageOfFont(chr.font);
}

int RtfParser::codePageOfFont(int font) const
{
    // A negative font means the document's \deff. A font with no code page, or a number not in the
    // table, takes the document's: a \fcharset128 font reads by 932, a font with neither charset
    // nor \cpg by \ansicpg.
    const int index = font >= 0 ? font : m_defaultFont;
    const auto it = m_fonts.constFind(index);
    if (it != m_fonts.constEnd() && it->codePage != 0)
        return it->codePage;
    return m_ansiCodePage;
}

RunFormat RtfParser::resolve(const CharProps& chr) const
{
    RunFormat f;
    const bool doubleByte = chr.script == Script::Dbch;
    // In double-byte text the associated font is tried first, then the run's own; a number not in
    // the table gives no family.
    for (const int font : {doubleByte ? chr.dbFont : -1, chr.font}) {
        const auto it = font >= 0 ? m_fonts.constFind(font) : m_fonts.constEnd();
        if (it != m_fonts.constEnd()) {
            f.family = it->name;
            break;
        }
    }
    f.halfPoints = doubleByte && chr.dbHalfPoints > 0 ? chr.dbHalfPoints : chr.halfPoints;
    // The double-byte bold and italic apply only where they are 0 or more; otherwise the plain
    // ones do.
    f.bold = doubleByte && chr.dbBold >= 0 ? chr.dbBold > 0 : chr.bold;
    f.italic = doubleByte && chr.dbItalic >= 0 ? chr.dbItalic > 0 : chr.italic;
    f.underline = chr.underline;
    f.strike = chr.strike;
    f.vertical = chr.vertical;
    // Index 0 and numbers past the table give no colour.
    if (chr.color > 0 && chr.color < m_colors.size())
        f.color = m_colors.at(chr.color);
    if (chr.highlight > 0 && chr.highlight < m_colors.size())
        f.background = m_colors.at(chr.highlight);
    return f;
}

// A paragraph of a word processor's list (\ls) is read by the list tables, which say more than the classic
// \pn group such a writer may add for older readers; without the tables, the \pn group says what it is.
ParaFormat RtfParser::resolve(const ParaProps& para) const
{
    ParaFormat f;
    f.align = para.align;
    f.leftTwips = para.left;
    f.firstTwips = para.first;
    f.rightTwips = para.right;
    // The list tables take over when \ls names a known override, or when \ls is set and there is
    // no \pn group to fall back on. Such a paragraph is a bullet until its level says otherwise.
    const auto over = para.ls > 0 ? m_listOverrides.constFind(para.ls) : m_listOverrides.constEnd();
    if (over != m_listOverrides.constEnd() || (para.ls > 0 && para.pnKind == ListKind::None)) {
        f.list = ListKind::Bullet;
        f.listId = para.ls;
        f.listLevel = para.ilvl;
        const auto levels =
            over != m_listOverrides.constEnd() ? m_listLevels.constFind(over->listId) : m_listLevels.constEnd();
        if (levels != m_listLevels.constEnd() && !levels->isEmpty()) {
            // An \ilvl past the list's levels takes the last one.
            const ListLevel& level = levels->at(std::min<int>(para.ilvl, levels->size() - 1));
            // \levelnfc 23 gives a bullet, 255 no marker, anything else a number.
            f.list = level.nfc == 23 ? ListKind::Bullet : (level.nfc == 255 ? ListKind::None : ListKind::Numbered);
            f.listNumbering = numberingOfNfc(level.nfc);
            // over is found here, since levels are looked up only through it. The override's
            // restart for this level comes first: starts[2] = 5 makes level 2 count from 5, and -1
            // leaves the level's \levelstartat.
            const int restart = over->starts[std::clamp(para.ilvl, 0, int(over->starts.size()) - 1)];
            f.listStart = restart >= 0 ? restart : level.start;
            f.listBullet = level.bullet;
            f.listPrefix = level.prefix;
            f.listSuffix = level.suffix;
        }
    } else if (para.pnKind != ListKind::None) {
        f.list = para.pnKind;
        f.listIndentTwips = para.pnIndent;
        f.listLevel = para.pnLevel;
        f.listNumbering = para.pnNumbering;
        f.listStart = para.pnStart;
        // A classic bullet takes its glyph from the text before; a number keeps its prefix, and a
        // suffix only when the \pn group gave one.
        if (f.list == ListKind::Bullet) {
            f.listBullet = bulletOf(para.pnBefore);
        } else {
            f.listPrefix = keptMarkerText(para.pnBefore);
            if (para.pnAfterGiven)
                f.listSuffix = keptMarkerText(para.pnAfter);
        }
    }
    return f;
}

} // namespace rtf
