#pragma once

// QScintilla's header spells Qt's signal and slot keywords, which this
// project turns off; they stand for their macro forms here.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintillabase.h>
#undef slots
#undef signals

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The code editing control of the macro code editor: a Scintilla window set
// up for C with the macro language's keywords and colours, line numbers,
// folding, automatic indentation, call tips for the macro library's
// functions (the register access calls too) and the command that fills in
// the argument text of a register access from the address dialog.
// Everything goes through Scintilla's own messages (SendEditor).
//
// Lines end with CR LF, as the macro code is stored and as the build tool
// counts its lines.
class CScintillaWnd final : public QsciScintillaBase
{
public:
    // The control id and title the code editor creates it with.
    static constexpr int kControlId = 10000;

    explicit CScintillaWnd(QWidget* parent = nullptr);

    // The whole text as code-page bytes (a character the code page lacks
    // as "?"; TypedText gives the text itself, for a strict conversion).
    std::string GetText() const;
    QString TypedText() const;
    void SetText(const std::string& text);
    long SendEditor(unsigned int message, uintptr_t wParam = 0, intptr_t lParam = 0) const;
    long SendEditorText(unsigned int message, uintptr_t wParam, const char* text) const;

    // Margin 0 gets room for max(4, digits of the line count) digits.
    void UpdateLineNumberWidth();

    // The argument text of a register access (index 0 read, 1 block read,
    // 2 write, 3 block write) from the address dialog of a temporary READ or
    // WRITE unit; returns the dialog's result (1 for OK), -1 above 3. Tests
    // replace it.
    std::function<int(int index, std::string& text)> accessArguments;
    static int InsertAccessArguments(int index, std::string& text);
    // The register access call just before the caret ("Read(" with only
    // blanks after it, in any case): its index 0..3, or -1.
    int AccessCallBeforeCaret() const;
    // The command that fills in a register access call: the address dialog
    // of the call before the caret, and on OK its argument text, ");" and a
    // line end at the caret with the "***" place selected. Without such a
    // call it says what to type first. True when text was inserted.
    bool InsertAccessCall();

    // Marks the lines (1-based) that a check compile found errors on, with
    // the error under each; an empty list takes every mark away. The marks
    // stay with the text they were set on while it is edited: lines put in
    // or taken out above move them, and a marked line that is deleted
    // (its whole text with its line end) takes its mark and error away
    // instead of handing them to a neighbour.
    void MarkErrors(const std::vector<std::pair<int, std::string>>& errors);
    // The lines marked now (1-based).
    std::vector<int> MarkedLines() const;
    // The error text shown under a line (1-based), as UTF-8; empty without one.
    std::string ErrorTextUnder(int line) const;
    static constexpr int kErrorMarker = 8;

    // `width` columns as tabs of `tabWidth` and blanks, cut to `maxLength`.
    static std::string MakeIndentString(int width, int tabWidth, size_t maxLength);
    // The call tip's function names, in table order ("Read(" ... ).
    static const char* const kCallTipNames[20];
    static const char* const kPrototypes[20];
    static const char* const kKeywords0;
    static const char* const kKeywords1;

    // The part of the current call tip that is highlighted; empty without one.
    static std::string CallTipHighlight();

    // The notifications, as Scintilla delivers them.
    void OnCharAdded(int ch);
    void OnUpdateUI();
    void OnMarginClick(int position);

private:
    void SetupLexer();
    void SetDefaultStyle(int size, const char* font);
    void SetupFolding();
    void SetupErrorMarks();
    // SCN_MODIFIED: keeps the error notes with their lines.
    void OnModified(int position, int type, int length, int linesAdded);
    // Sets the margin marks and the boxes under the lines from m_errorNotes.
    void ShowErrorNotes();
    void ShowCallTip(int ch);
    void AutoIndent(int ch);
    std::string TextRange(long from, long to) const;
    int CharAt(long position) const;

    // The errors shown, by line (0-based).
    std::map<long, std::string> m_errorNotes;
    // Where they go once the deletion announced now has happened.
    std::map<long, std::string> m_notesAfterDelete;
    bool m_deletePending = false;
};
