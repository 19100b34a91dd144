#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/BenchmarkPageSetup.h"

class QComboBox;
class QLineEdit;

// The benchmark action's page: per group a format (combo boxes 9015, 9016,
// by code), first and second value and step (edits 9021, 9022, 1000 and
// 23013, 23014, 9024, shown and read in the group's format) and a count
// from 1 to 255 (edits 23012, 9328); the three further values (edits 1354,
// 1001, 1299). Applying recomputes each group's step.
class CPageBenchmark final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 29074;

    explicit CPageBenchmark(const SPageBenchmarkSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    // Refuses a count outside 1 to 255.
    bool OnKillActive() override;
    bool OnApply() override;

    // A value's text in a format: "%d", "%X", the float of the bits (six
    // decimals where they read back as the same float, else its shortest
    // text), "%u".
    static QString Show(int format, int32_t bits);
    // Reads a value back in a format: the whole text as one number the
    // format's 32 bits hold (see COperandText::ReadPlain); false, `bits` as
    // they were, otherwise.
    static bool Read(int format, const QString& text, int32_t& bits);

private:
    struct SGroupEdits
    {
        QComboBox* format = nullptr;
        QLineEdit* first = nullptr;
        QLineEdit* second = nullptr;
        QLineEdit* step = nullptr;
        QLineEdit* count = nullptr;
    };
    SGroupEdits MakeGroup(const SPageBenchmarkSetup::SGroup& g, const char* format, const char* first,
                          const char* second, const char* step, const char* count);
    static bool CountOf(const QLineEdit* edit, int& count);

    SPageBenchmarkSetup m_setup;
    SGroupEdits m_a;
    SGroupEdits m_b;
    QLineEdit* m_further1 = nullptr;
    QLineEdit* m_further2 = nullptr;
    QLineEdit* m_further3 = nullptr;
};
