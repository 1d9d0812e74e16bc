#pragma once

#include "platform/rtf/ReadShortfall.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfSink.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <string_view>
#include <vector>

namespace rtf {

// What became of one read: `complete` is false when the input ended early or broke a limit,
// in which case the sink still received everything that could be read.
struct ParseStatus
{
    bool complete = true;
    QString problem;
    ReadShortfall shortfall = ReadShortfall::None;
};

// Tokenises RTF and feeds the sink. Input units below 256 are bytes of the stream; units from
// 256 up (a body that went through a Unicode round trip) are taken as the characters they are.
class RtfParser
{
public:
    explicit RtfParser(RtfSink& sink);
    ParseStatus parse(QStringView input);

private:
    enum class Dest : unsigned char {
        Text,
        Ignore, // control words still act, text is dropped
        FontTable,
        ColorTable,
        Picture,
        Pn,
        PnBefore, // \pntxtb
        PnAfter,  // \pntxta
        ListTable,
        List,
        ListLevel,
        ListOverrideTable,
        ListOverride,
        LfoLevel, // one level of a list's override
        LevelText,
        Upr,
    };

    // The script that \loch, \hich, \dbch or \rtlch named last: associated properties (\ab, \ai, \afs, \af)
    // given after \dbch belong to double-byte text, as an office suite writes its East Asian formatting.
    enum class Script : unsigned char { None, Loch, Hich, Dbch, Rtl };

    struct CharProps
    {
        int font = -1;
        int halfPoints = -1;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        bool hidden = false;
        int vertical = 0;
        int color = 0;
        int highlight = 0; // \highlight: an entry of the colour table, 0 for none
        Script script = Script::None;
        // Double-byte runs; -1: as the properties above.
        int dbFont = -1;
        int dbHalfPoints = -1;
        signed char dbBold = -1;
        signed char dbItalic = -1;
        bool operator==(const CharProps&) const = default;
    };

    struct ParaProps
    {
        ParaFormat::Align align = ParaFormat::Left;
        int left = 0;
        int first = 0;
        int right = 0;
        ListKind pnKind = ListKind::None;
        int pnIndent = 0;
        int pnLevel = 0;
        ListNumbering pnNumbering = ListNumbering::Decimal;
        int pnStart = 1;
        int pnFont = -1;
        QString pnBefore;
        QString pnAfter;
        bool pnAfterGiven = false;
        int ls = 0;
        int ilvl = 0;
    };

    struct State
    {
        CharProps chr;
        ParaProps para;
        Dest dest = Dest::Text;
        bool owner = false; // the destination started in this group
        bool uprFirstSkipped = false;
        int uc = 1;
    };

    struct Font
    {
        QString name;
        int charset = -1;
        int codePage = 0;
    };

    // Control words
    void controlWord(std::string_view word, bool hasParam, int param);
    void controlSymbol(char16_t c);
    void openGroup();
    void closeGroup();
    void skipGroupBody();
    void skipDestination();
    void setDest(Dest dest);
    bool isSkippedDestination(std::string_view word) const;
    // Whether the input goes on with the control word `word`.
    bool nextIsWord(std::string_view word) const;

    // Text
    void plainText();
    void textByte(unsigned char byte);
    void textUnicode(char16_t unit);
    void syncRun();
    void flushBytes();
    void flushRun();
    void paragraphEnd();
    void finishDocument(const ParaProps& para);
    void cellEnd();
    void emitPendingCell();
    void pictureText(QStringView text);
    void hexPictureText();
    void binaryData(int length);

    // Tables of the header
    void fontText(QStringView text);
    void fontByte(unsigned char byte);
    void fontUnicode(char16_t unit);
    void finishFontEntry();
    void colorText(QStringView text);
    void finishList();
    void finishListOverride();
    static bool isMarkerText(Dest dest);
    void markerByte(unsigned char byte);
    void markerUnicode(char16_t unit);
    void flushMarkerBytes();

    int codePageOf(const CharProps& chr) const;
    int codePageOfFont(int font) const;
    RunFormat resolve(const CharProps& chr) const;
    ParaFormat resolve(const ParaProps& para) const;
    State& top() { return m_states.back(); }
    void stateChanged() { ++m_serial; }
    void limitReached(ReadShortfall kind, const QString& what);

    RtfSink& m_sink;
    RtfCodePage m_codePages;
    const char16_t* m_p = nullptr;
    const char16_t* m_end = nullptr;
    std::vector<State> m_states;
    bool m_rootClosed = false;
    bool m_ignorableNext = false;
    int m_skip = 0;
    ParseStatus m_status;

    int m_ansiCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_currentFont = -1;
    QByteArray m_fontBytes;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    // Lists: \listid -> number format and start of each level, \ls -> \listid
    struct ListLevel
    {
        int nfc = 0; // \levelnfc
        int start = 1;
        QString text; // \leveltext, without its length
        bool hasText = false;
        // What the text gives, found once for all the level's paragraphs
        ListBullet bullet = ListBullet::Disc;
        QString prefix;
        QString suffix = QStringLiteral(".");
    };
    // \ls -> its list, and where each level of it counts from where the override says so (-1 where not).
    struct ListOverride
    {
        int listId = 0;
        std::array<int, 9> starts{-1, -1, -1, -1, -1, -1, -1, -1, -1};
        int levels = 0; // \lfolevel groups read
    };
    QHash<int, QList<ListLevel>> m_listLevels;
    QHash<int, ListOverride> m_listOverrides;
    int m_listId = 0;
    QList<ListLevel> m_levels;
    ListLevel m_level;
    ListOverride m_override;
    int m_overrideLs = 0;
    bool m_lfoStartAt = false; // \listoverridestartat
    int m_lfoStart = 1;
    // The text of a \pntxtb, \pntxta or \leveltext being read; bytes wait for their code page. A level's text
    // holds its length, at most 255 characters and ';'; what is kept of it is ListNumbers.h's.
    static constexpr int MaxMarkerLength = 1 + 255 + 1;
    QString m_marker;
    QByteArray m_markerBytes;

    // The run being collected
    QString m_run;
    QByteArray m_bytes;
    CharProps m_runProps;
    int m_runCodePage = 1252;
    unsigned m_serial = 1;
    unsigned m_runSerial = 0;
    bool m_pendingCell = false;
    bool m_paragraphHasContent = false;
    bool m_paragraphHasProps = false; // paragraph words since the last paragraph mark
    int m_cellsInRow = 0;

    PictureData m_picture;
    bool m_pictureData = true; // the sink takes the pictures' data
    bool m_pictureShown = false;
    int m_hexHigh = -1;
};

} // namespace rtf
