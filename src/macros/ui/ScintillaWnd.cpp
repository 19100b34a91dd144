/*
 * Turns a Scintilla control into the editor for macro code, with colours, folding, call tips,
 * indentation and error marks. Inside the control the text is UTF-8, so positions are byte
 * offsets. A typed character updates the call tip at once and is remembered; the next update
 * notification then does the indenting. MarkErrors fills m_errorNotes, from which marks and boxes
 * are drawn, and OnModified shifts those notes as lines come and go. InsertAccessCall completes a
 * register access call at the caret.
 */
#include "macros/ui/ScintillaWnd.h"

#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "units/data/UnitVar.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/data/VarAddress.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Scintilla takes colours with red in the lowest byte: Rgb(163, 21, 21) gives 0x1515A3.
constexpr long Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// Line ends count as blanks too, so the backward scan in AutoIndent passes over them like spaces
// and tabs.
bool IsIndentSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool EqualNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The call tip being shown: shared by every editor window, as there is one
// keyboard and one tip at a time.
struct SCallTipState
{
    int remembered = 0;      // the character of the last character-added notification
    // Points into kPrototypes, whose texts live as long as the program; null when no tip is being
    // followed.
    const char* current = nullptr;
    size_t nextArgument = 0; // where the next argument starts in `current`
    size_t highlightStart = 0;
    size_t highlightEnd = 0;
};

SCallTipState& CallTip()
{
    static SCallTipState state;
    return state;
}

} // namespace

// The index links the parts: kPrototypes has the form of the same call at the same index, and the
// first four entries must stay the register access calls in this order, because
// AccessCallBeforeCaret searches just those and InsertAccessArguments switches on the index. The
// bracket is included because the compared text ends in one.
const char* const CScintillaWnd::kCallTipNames[20] = {
    "Read(",  "Reads(", "Write(",    "Writes(",    "Send(",       "Receive(",   "Enter(",
    "Leave(", "Malloc(", "Free(",     "Delay(",     "MAKEWORD(",   "MAKEDWORD(", "ScreenJump(",
    "OpenWindow(", "CloseWindow(", "Crc(", "Crc16(", "BendCalYDepth(", "BendCalForce(",
};

// The register access calls show their form too, and how their address is
// chosen: typing never opens a dialog, whose keys would be lost.
const char* const CScintillaWnd::kPrototypes[20] = {
    "BOOL Read(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, void* buffer)\n"
    "F8 chooses the address",
    "BOOL Reads(BYTE port, WORD station, DWORD object, DWORD address, WORD count, void* buffer)\n"
    "F8 chooses the address",
    "BOOL Write(BYTE port, WORD station, DWORD object, DWORD address, DWORD sub, BYTE type, DWORD value)\n"
    "F8 chooses the address",
    "BOOL Writes(BYTE port, WORD station, DWORD object, DWORD address, WORD count, const void* buffer)\n"
    "F8 chooses the address",
    "BOOL Send(BYTE ComNO, BYTE* pSndBuf, WORD Len)",
    "WORD Receive(BYTE ComNO, BYTE *RcvBuf, WORD Len, WORD TimeOut, BYTE TimeOutBytes)",
    "void Enter(BYTE ComNO)",
    "void Leave(BYTE ComNO)",
    "void* Malloc(UINT nSize)",
    "void Free(void* pBuffer)",
    "void Delay(UINT nMs)",
    "WORD MAKEWORD(BYTE byl, BYTE byH)",
    "DWORD MAKEDWORD(WORD wl, WORD wH)",
    "WORD ScreenJump(WORD ScreenNo)",
    "void OpenWindow(WORD winNo, WORD winX, WORD winY)",
    "void CloseWindow(WORD winNo)",
    "UINT Crc(BYTE* pHead, UINT nLen)",
    "UINT Crc16(BYTE* pHead, UINT nLen, UINT poly, UINT good_crc)",
    "float BendCalYDepth(float fAngle,float fThick,float fHatch,DWORD nStrenth,DWORD nEMode)",
    "DWORD BendCalForce(float fThick,float fWidth,float fDHatch)",
};

// Scintilla splits the list at spaces and tabs alike, so the tabs in it separate words too.
const char* const CScintillaWnd::kKeywords0 =
    "asm auto bool break case catch char class const const_cast continue default delete do double dynamic_cast "
    "else enum explicit extern false finally float for friend goto if inline int long mutable namespace new "
    "operator private protected public register reinterpret_cast register return short signed sizeof static "
    "static_cast struct switch template this throw true try typedef typeid typename union unsigned using virtual "
    "void volatile wchar_t while "
    "WORD DWORD UINT BYTE BOOL NULL Max Min MAKEWORD MAKEDWORD LOWORD HIWORD LOBYTE HIBYTE memcpy memset strcat "
    "strcpy Malloc Free Lock Unlock Delay sin cos tan acos asin atan atan2 sinh cosh tanh exp log log10 modf pow "
    "sqrt fabs abs fmod Read Reads Write Writes PSW PSB FPSW ScreenJump\tOpenWindow CloseWindow Beep\tWakeupScreen "
    "Crc Crc16 GetPSBStatus SetPSB ResetPSB Send Receive Enter Leave BendCalYDepth BendCalForce";

const char* const CScintillaWnd::kKeywords1 =
    "HMI_LOCAL_MCH PLC DOWNLOAD FALSE TRUE TYPE_PSB TYPE_PSW TYPE_PFW TYPE_PRW TYPE_PHW TYPE_PUW TYPE_PCW "
    "TYPE_NONE TYPE_BIT TYPE_BYTE TYPE_WORD TYPE_DWORD TYPE_REGS TYPE_BYTE_3";

CScintillaWnd::CScintillaWnd(QWidget* parent)
    : QsciScintillaBase(parent)
    , accessArguments(InsertAccessArguments)
{
    setObjectName(QString::number(kControlId));
    setWindowTitle("Title");
    // Text goes in and out as UTF-8 and is converted at the edges; new lines
    // are CR LF like the stored code.
    SendEditor(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendEditor(SCI_SETEOLMODE, SC_EOL_CRLF);
    SetupLexer();
    SendEditor(SCI_SETTABWIDTH, 4);
    SetDefaultStyle(12, "Fixedsys");
    UpdateLineNumberWidth();
    SetupFolding();
    SetupErrorMarks();
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) { OnCharAdded(ch); });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { OnUpdateUI(); });
    connect(this, &QsciScintillaBase::SCN_MARGINCLICK, this,
            [this](int position, int, int) { OnMarginClick(position); });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int linesAdded, int, int, int, int, int) {
                OnModified(position, type, length, linesAdded);
            });
}

// For numbers only: both values are converted to long types, which selects the numeric overload of
// SendScintilla. Text goes through SendEditorText, since a pointer need not fit a long.
long CScintillaWnd::SendEditor(unsigned int message, uintptr_t wParam, intptr_t lParam) const
{
    return SendScintilla(message, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
}

long CScintillaWnd::SendEditorText(unsigned int message, uintptr_t wParam, const char* text) const
{
    return SendScintilla(message, wParam, text);
}

QString CScintillaWnd::TypedText() const
{
    // The whole document by its length: a zero pasted into it is part of
    // the text (and is refused when the text is taken), not its end.
    const long length = std::max(SendEditor(SCI_GETLENGTH), 0L);
    std::string utf8(static_cast<size_t>(length) + 1, '\0');
    SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(utf8.size()), static_cast<void*>(utf8.data()));
    utf8.resize(static_cast<size_t>(length));
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string CScintillaWnd::GetText() const
{
    return CCodePage::FromQString(TypedText());
}

void CScintillaWnd::SetText(const std::string& text)
{
    // By its length, so that a code read from a file with a zero in it
    // shows whole and OK leaves it as it was.
    const QByteArray utf8 = CCodePage::ToQString(text).toUtf8();
    // Appending does not move the caret, so the code opens with the caret at its start. The length
    // passed is in UTF-8 bytes, not characters.
    SendEditor(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

void CScintillaWnd::SetupLexer()
{
    SendEditor(SCI_SETLEXER, 3); // SCLEX_CPP
    // Keywords go to the lexer in use at that moment, so SCI_SETLEXER has to come first.
    SendEditorText(SCI_SETKEYWORDS, 0, kKeywords0);
    SendEditorText(SCI_SETKEYWORDS, 1, kKeywords1);
    SendEditor(SCI_STYLESETFORE, 5, Rgb(0, 0, 255));
    SendEditor(SCI_STYLESETFORE, 16, Rgb(128, 0, 128));
    SendEditor(SCI_STYLESETBOLD, 16, 1);
    SendEditor(SCI_STYLESETFORE, 6, Rgb(163, 21, 21));
    SendEditor(SCI_STYLESETFORE, 4, Rgb(163, 21, 255));
    SendEditor(SCI_STYLESETFORE, 7, Rgb(163, 21, 21));
    SendEditor(SCI_STYLESETFORE, 9, Rgb(128, 128, 128));
    for (int style : {1, 2, 3})
        SendEditor(SCI_STYLESETFORE, static_cast<uintptr_t>(style), Rgb(0, 128, 0));
    SendEditor(SCI_SETCARETLINEVISIBLE, 1);
    SendEditor(SCI_SETCARETLINEBACK, Rgb(255, 255, 176));
}

void CScintillaWnd::SetDefaultStyle(int size, const char* font)
{
    SendEditor(SCI_STYLESETFORE, STYLE_DEFAULT, Rgb(0, 0, 0));
    SendEditor(SCI_STYLESETBACK, STYLE_DEFAULT, Rgb(255, 255, 255));
    SendEditor(SCI_STYLESETSIZE, STYLE_DEFAULT, size);
    // The panel tools' fixed-width face is not on every system: the
    // system's fixed-width face stands in for it.
    QString face = QString::fromLatin1(font);
    if (!QFontDatabase::families().contains(face, Qt::CaseInsensitive))
        face = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    SendEditorText(SCI_STYLESETFONT, STYLE_DEFAULT, face.toUtf8().constData());
}

// Margin 0 gets room for the highest line number, at least four digits, plus 4 pixels. If a "9" is
// 8 pixels wide, 520 lines give 4 * 8 + 4 = 36 and 12345 lines give 5 * 8 + 4 = 44. The lines are
// counted at the call, so it is repeated after loading a text.
void CScintillaWnd::UpdateLineNumberWidth()
{
    long lines = SendEditor(SCI_GETLINECOUNT);
    int digits = 0;
    for (; lines > 0; lines /= 10)
        ++digits;
    const long nine = SendEditorText(SCI_TEXTWIDTH, STYLE_LINENUMBER, "9");
    SendEditor(SCI_SETMARGINWIDTHN, 0, std::max(4, digits) * nine + 4);
}

void CScintillaWnd::SetupFolding()
{
    // The lexer works out fold levels only with this property set; without them the fold margin
    // would have nothing to show.
    SendScintilla(SCI_SETPROPERTY, "fold", "1");
    SendEditor(SCI_SETMARGINTYPEN, 2, SC_MARGIN_SYMBOL);
    SendEditor(SCI_SETMARGINMASKN, 2, static_cast<intptr_t>(SC_MASK_FOLDERS));
    SendEditor(SCI_SETMARGINWIDTHN, 2, 11);
    SendEditor(SCI_SETMARGINSENSITIVEN, 2, 1);
    SendEditor(SCI_MARKERDEFINE, SC_MARKNUM_FOLDER, SC_MARK_CIRCLEPLUS);
    SendEditor(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEROPEN, SC_MARK_CIRCLEMINUS);
    SendEditor(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEREND, SC_MARK_CIRCLEPLUSCONNECTED);
    SendEditor(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEROPENMID, SC_MARK_CIRCLEMINUSCONNECTED);
    SendEditor(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNERCURVE);
    SendEditor(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE);
    SendEditor(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNERCURVE);
    for (int marker : {SC_MARKNUM_FOLDERSUB, SC_MARKNUM_FOLDERMIDTAIL, SC_MARKNUM_FOLDERTAIL})
        SendEditor(SCI_MARKERSETBACK, static_cast<uintptr_t>(marker), Rgb(160, 160, 160));
    SendEditor(SCI_SETFOLDFLAGS, 20);
}

std::string CScintillaWnd::CallTipHighlight()
{
    const SCallTipState& tip = CallTip();
    if (!tip.current)
        return {};
    return std::string(tip.current).substr(tip.highlightStart, tip.highlightEnd - tip.highlightStart);
}

void CScintillaWnd::OnCharAdded(int ch)
{
    CallTip().remembered = ch;
    ShowCallTip(ch);
}

// The remembered character is used once and then cleared. Update notifications also come when the
// caret merely moves, and would otherwise indent again without a key being typed.
void CScintillaWnd::OnUpdateUI()
{
    if (CallTip().remembered != 0)
        AutoIndent(CallTip().remembered);
    CallTip().remembered = 0;
}

void CScintillaWnd::OnMarginClick(int position)
{
    const long line = SendEditor(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(position));
    SendEditor(SCI_TOGGLEFOLD, static_cast<uintptr_t>(line));
}

// Copies the bytes from `from` up to, but not including, `to`. An empty or reversed range gives an
// empty string, a longer one is cut to 999 bytes, and a zero in the text ends the result.
std::string CScintillaWnd::TextRange(long from, long to) const
{
    if (to <= from)
        return {};
    to = std::min(to, from + 999);
    std::string buffer(static_cast<size_t>(to - from) + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, from, to, buffer.data());
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// The step through unsigned char keeps bytes above 127 positive: 0xE4 comes back as 228, not as
// -28.
int CScintillaWnd::CharAt(long position) const
{
    return static_cast<int>(static_cast<unsigned char>(SendEditor(SCI_GETCHARAT, static_cast<uintptr_t>(position))));
}

void CScintillaWnd::ShowCallTip(int ch)
{
    SCallTipState& tip = CallTip();
    if (ch == '(') {
        const long pos = SendEditor(SCI_GETCURRENTPOS);
        if (pos < 1)
            return;
        // The caret is behind the bracket, so pos - 1 is the bracket itself. The start search runs
        // back over the name and the end search forward over the bracket, which gives "Read(" as
        // the table has it.
        const long start = SendEditor(SCI_WORDSTARTPOSITION, static_cast<uintptr_t>(pos - 1), intptr_t(0));
        const long end = SendEditor(SCI_WORDENDPOSITION, static_cast<uintptr_t>(pos - 1), intptr_t(0));
        const std::string word = TextRange(start, end);
        for (int i = 0; i < 20; ++i) {
            if (!EqualNoCase(word, kCallTipNames[i]))
                continue;
            const std::string proto = kPrototypes[i];
            SendEditorText(SCI_CALLTIPSHOW, static_cast<uintptr_t>(pos), proto.c_str());
            // For "BOOL Send(BYTE ComNO, BYTE* pSndBuf, WORD Len)" `open` is 10 and `sep` is 20,
            // the first comma, so "BYTE ComNO" is highlighted and the next argument starts at 21.
            // A form with one argument has no comma, and its closing bracket ends the range.
            const size_t open = proto.find('(') + 1;
            size_t sep = proto.find(',', open);
            if (sep == std::string::npos)
                sep = proto.find(')', open);
            SendEditor(SCI_CALLTIPSETHLT, open, static_cast<intptr_t>(sep));
            tip.current = kPrototypes[i];
            tip.highlightStart = open;
            tip.highlightEnd = sep;
            tip.nextArgument = sep + 1;
            return;
        }
    } else if (ch == ')') {
        SendEditor(SCI_CALLTIPCANCEL);
        tip.current = nullptr;
    } else if (ch == ',') {
        // The control can close a tip by itself while tip.current is still set, so both are asked.
        if (!SendEditor(SCI_CALLTIPACTIVE) || !tip.current)
            return;
        const std::string proto = tip.current;
        // In the Send example the second argument runs from 21 to the comma at 35 and the third
        // from 36 to the closing bracket at 45. One more comma finds no separator from 46 on, and
        // the tip is closed.
        size_t sep = proto.find(',', tip.nextArgument);
        if (sep == std::string::npos)
            sep = proto.find(')', tip.nextArgument);
        if (sep == std::string::npos) {
            SendEditor(SCI_CALLTIPCANCEL);
            return;
        }
        SendEditor(SCI_CALLTIPSETHLT, tip.nextArgument, static_cast<intptr_t>(sep));
        tip.highlightStart = tip.nextArgument;
        tip.highlightEnd = sep;
        tip.nextArgument = sep + 1;
    }
}

// Runs when the character is already in the text, so the caret stands behind it. A closing bracket
// takes the indentation of its partner's line, a new line that of the line above.
void CScintillaWnd::AutoIndent(int ch)
{
    const long pos = SendEditor(SCI_GETCURRENTPOS);
    const long line = SendEditor(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(pos));
    const long lineStart = SendEditor(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line));
    const int tabWidth = static_cast<int>(SendEditor(SCI_GETTABWIDTH));
    // Holds when only blanks stand between the line start and the bracket: the search then runs
    // back over them to the line start. Code in front of the bracket stops it earlier, and the
    // line stays as it is.
    if (std::strchr("})>]", ch) && pos >= 2 && IsIndentSpace(CharAt(pos - 2)) &&
        SendEditor(SCI_WORDSTARTPOSITION, static_cast<uintptr_t>(pos - 1), intptr_t(0)) == lineStart) {
        const long match = SendEditor(SCI_BRACEMATCH, static_cast<uintptr_t>(pos - 1), intptr_t(0));
        const long matchLine = SendEditor(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(match));
        const int indent = static_cast<int>(SendEditor(SCI_GETLINEINDENTATION, static_cast<uintptr_t>(matchLine)));
        const std::string text = MakeIndentString(indent, tabWidth, 1023);
        SendEditor(SCI_SETTARGETSTART, static_cast<uintptr_t>(lineStart));
        SendEditor(SCI_SETTARGETEND, static_cast<uintptr_t>(pos - 1));
        SendEditorText(SCI_REPLACETARGET, text.size(), text.c_str());
    } else if (ch == '\n' && line > 0) {
        int indent = static_cast<int>(SendEditor(SCI_GETLINEINDENTATION, static_cast<uintptr_t>(line - 1)));
        const long previousStart = SendEditor(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line - 1));
        // pos - 3 is the last character before the CR LF just typed. The scan skips trailing
        // blanks and ends at the first other character; an opening bracket there adds one tab
        // width. After "if (a) {" indented by 4, the new line gets 8, which is two tabs.
        for (long i = pos - 3; i >= previousStart; --i) {
            const int c = CharAt(i);
            if (IsIndentSpace(c))
                continue;
            if (std::strchr("{([<", c))
                indent += tabWidth;
            break;
        }
        const std::string text = MakeIndentString(indent, tabWidth, 1023);
        SendEditorText(SCI_REPLACESEL, 0, text.c_str());
    }
}

// A width of 10 with tabs of 4 gives two tabs and two spaces. A negative width counts as 0, and
// without a positive tab width the result is spaces alone.
std::string CScintillaWnd::MakeIndentString(int width, int tabWidth, size_t maxLength)
{
    if (width < 0)
        width = 0;
    std::string out;
    if (tabWidth > 0)
        out = std::string(static_cast<size_t>(width / tabWidth), '\t') + std::string(static_cast<size_t>(width % tabWidth), ' ');
    else
        out = std::string(static_cast<size_t>(width), ' ');
    if (out.size() > maxLength)
        out.resize(maxLength);
    return out;
}

int CScintillaWnd::AccessCallBeforeCaret() const
{
    // Blanks may stand between the bracket and the caret, nothing else.
    long pos = SendEditor(SCI_GETCURRENTPOS);
    while (pos > 0 && (CharAt(pos - 1) == ' ' || CharAt(pos - 1) == '\t'))
        --pos;
    if (pos < 1 || CharAt(pos - 1) != '(')
        return -1;
    // This search accepts word characters only and so stops at the start of the name. "xRead(" is
    // compared whole and does not match; for "Read (" only the bracket is left, which matches
    // nothing either.
    const long start = SendEditor(SCI_WORDSTARTPOSITION, static_cast<uintptr_t>(pos - 1), intptr_t(1));
    const std::string word = TextRange(start, pos);
    for (int i = 0; i < 4; ++i)
        if (EqualNoCase(word, kCallTipNames[i]))
            return i;
    return -1;
}

bool CScintillaWnd::InsertAccessCall()
{
    const int index = AccessCallBeforeCaret();
    if (index < 0) {
        CMessageService::MessageBox("Type Read(, Reads(, Write( or Writes( first: this command then fills in the "
                                    "arguments of that call from the address you choose.",
                                    MB_OK | MB_ICONINFORMATION);
        return false;
    }
    std::string text;
    // A result other than 1 leaves the document and an open call tip as they were.
    if (!accessArguments || accessArguments(index, text) != 1)
        return false;
    SendEditor(SCI_CALLTIPCANCEL);
    CallTip().current = nullptr;
    // Taken before the insertion, which moves the caret. With the caret at 40 and "***" at byte 12
    // of the inserted text, 52 to 55 is selected.
    const long at = SendEditor(SCI_GETCURRENTPOS);
    const QByteArray utf8 = (CCodePage::ToQString(text) + ");\r\n").toUtf8();
    SendEditorText(SCI_ADDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.constData());
    // The place of the macro's own buffer or value ("***") is selected, so
    // what is typed next takes its place.
    if (const qsizetype mark = utf8.indexOf("***"); mark >= 0)
        SendEditor(SCI_SETSEL, static_cast<uintptr_t>(at + mark), static_cast<intptr_t>(at + mark + 3));
    return true;
}

namespace {

// The style of the error texts shown under their lines (above the lexer's).
constexpr int kErrorStyle = 60;

} // namespace

void CScintillaWnd::MarkErrors(const std::vector<std::pair<int, std::string>>& errors)
{
    const long lines = SendEditor(SCI_GETLINECOUNT);
    m_errorNotes.clear();
    int first = 0;
    for (const auto& [line, text] : errors) {
        if (line < 1 || line > lines)
            continue;
        std::string& note = m_errorNotes[line - 1];
        note += (note.empty() ? "" : "\n") + text;
        if (first == 0 || line < first)
            first = line;
    }
    ShowErrorNotes();
    if (first > 0) {
        SendEditor(SCI_GOTOLINE, static_cast<uintptr_t>(first - 1));
        SendEditor(SCI_SCROLLCARET);
    }
}

// Draws everything afresh from m_errorNotes, so a change is made in the map first. When OnModified
// calls this, the notifications that marks and boxes cause match none of its three cases and do
// nothing there.
void CScintillaWnd::ShowErrorNotes()
{
    SendEditor(SCI_MARKERDELETEALL, static_cast<uintptr_t>(kErrorMarker));
    SendEditor(SCI_ANNOTATIONCLEARALL);
    for (const auto& [line, note] : m_errorNotes) {
        SendEditor(SCI_MARKERADD, static_cast<uintptr_t>(line), kErrorMarker);
        const QByteArray utf8 = CCodePage::ToQString(note).toUtf8();
        SendEditorText(SCI_ANNOTATIONSETTEXT, static_cast<uintptr_t>(line), utf8.constData());
        SendEditor(SCI_ANNOTATIONSETSTYLE, static_cast<uintptr_t>(line), kErrorStyle);
    }
}

// A deletion takes two steps: before it, while the old lines can still be asked for, the new
// places of the notes are worked out; after it they are put in force. An insertion needs one step.
void CScintillaWnd::OnModified(int position, int type, int length, int linesAdded)
{
    // Scintilla itself hands the marks and boxes of a line that goes to the
    // line above it; the notes are moved here instead, and shown afresh.
    if (type & SC_MOD_BEFOREDELETE) {
        // Cleared first, so that a deletion ending in an early return below does not apply a
        // result left from before.
        m_deletePending = false;
        if (m_errorNotes.empty())
            return;
        const long from = position;
        const long to = position + length;
        const long firstLine = SendEditor(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(from));
        const long lastLine = SendEditor(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(to));
        const long removed = lastLine - firstLine;
        if (removed == 0)
            return; // within one line: the line stays, with its note
        std::map<long, std::string> after;
        auto add = [&after](long line, const std::string& note) {
            std::string& into = after[line];
            into += (into.empty() ? "" : "\n") + note;
        };
        for (const auto& [line, note] : m_errorNotes) {
            if (line < firstLine) {
                add(line, note);
            } else if (line > lastLine) {
                add(line - removed, note);
            } else if (line == firstLine) {
                // Kept while some of its text stays in front of the deletion.
                if (from > SendEditor(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line)))
                    add(firstLine, note);
            } else if (line == lastLine) {
                // Kept while the deletion ends at its start or leaves some of its text.
                if (to == SendEditor(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line))
                    || to < SendEditor(SCI_GETLINEENDPOSITION, static_cast<uintptr_t>(line)))
                    add(firstLine, note);
            }
            // Lines wholly inside the deletion take their notes with them.
        }
        m_notesAfterDelete = std::move(after);
        m_deletePending = true;
        return;
    }
    if ((type & SC_MOD_DELETETEXT) && m_deletePending) {
        m_deletePending = false;
        m_errorNotes = std::move(m_notesAfterDelete);
        m_notesAfterDelete.clear();
        ShowErrorNotes();
        return;
    }
    if ((type & SC_MOD_INSERTTEXT) && linesAdded != 0 && !m_errorNotes.empty()) {
        const long line = SendEditor(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(position));
        // Text put in at the very start of a line pushes the whole line down.
        const bool atStart = SendEditor(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line)) == position;
        std::map<long, std::string> after;
        for (auto& [at, note] : m_errorNotes)
            after[at > line || (at == line && atStart) ? at + linesAdded : at] = std::move(note);
        m_errorNotes = std::move(after);
        ShowErrorNotes();
    }
}

std::vector<int> CScintillaWnd::MarkedLines() const
{
    std::vector<int> marked;
    for (long line = SendEditor(SCI_MARKERNEXT, 0, 1 << kErrorMarker); line >= 0;
         line = SendEditor(SCI_MARKERNEXT, static_cast<uintptr_t>(line + 1), 1 << kErrorMarker))
        marked.push_back(static_cast<int>(line + 1));
    return marked;
}

std::string CScintillaWnd::ErrorTextUnder(int line) const
{
    if (line < 1)
        return {};
    // Without a buffer the control returns just the length; the second call then copies the text.
    // The result is UTF-8 as the box holds it, not converted to the code page.
    const long length = SendScintilla(SCI_ANNOTATIONGETTEXT, static_cast<unsigned long>(line - 1),
                                      static_cast<void*>(nullptr));
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendScintilla(SCI_ANNOTATIONGETTEXT, static_cast<unsigned long>(line - 1), static_cast<void*>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void CScintillaWnd::SetupErrorMarks()
{
    // Margin 1: a red mark beside every line an error was found on.
    SendEditor(SCI_SETMARGINTYPEN, 1, SC_MARGIN_SYMBOL);
    SendEditor(SCI_SETMARGINMASKN, 1, 1 << kErrorMarker);
    SendEditor(SCI_SETMARGINWIDTHN, 1, 14);
    SendEditor(SCI_MARKERDEFINE, kErrorMarker, SC_MARK_CIRCLE);
    SendEditor(SCI_MARKERSETFORE, kErrorMarker, Rgb(128, 0, 0));
    SendEditor(SCI_MARKERSETBACK, kErrorMarker, Rgb(230, 0, 0));
    // The error itself in a box under its line.
    SendEditor(SCI_STYLESETFORE, kErrorStyle, Rgb(128, 0, 0));
    SendEditor(SCI_STYLESETBACK, kErrorStyle, Rgb(255, 228, 228));
    SendEditor(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_BOXED);
}

// Indexes 0 and 1 are the reading calls and 2 and 3 the writing ones, as in kCallTipNames; 1 and
// 3, which take a count, get the register kind before the address is edited. `text` is filled for
// a result of 1 alone, and another index gives -1 before anything is edited.
int CScintillaWnd::InsertAccessArguments(int index, std::string& text)
{
    std::unique_ptr<CUnitVar> unit;
    switch (index) {
    case 0:
    case 1:
        unit = std::make_unique<CUnitVarRead>();
        break;
    case 2:
    case 3:
        unit = std::make_unique<CUnitVarWrite>();
        break;
    default:
        return -1;
    }
    if (index == 1 || index == 3) {
        unit->m_addr.UnitType = VAR_KIND_REGS;
        unit->FixDeviceAddress(3);
    }
    const int result = unit->EditAddress();
    if (result == 1)
        text = unit->GetParamText();
    return result;
}
