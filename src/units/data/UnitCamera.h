#pragma once

#include "model/UnitRecordLayout.h"

#include <QSize>

// The camera (video) unit: a rectangle in which the panel shows a video
// picture, with a bindable selection and number, an option flag, a
// background colour, a video size and a one-byte value (1 to 255). It is
// always downloaded in its dynamic form.
class CUnitCamera final : public CUnitLayouts<CUnitCamera, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32967;
    static constexpr uint8_t kDownloadTypeCode = 0x64;
    static constexpr int kTypeNameId = 58140;
    static constexpr uint16_t kVersion = 0;

    const char* GetRuntimeClass() const override { return "CUnitCamera"; }
    // The base record, version 0, selection and its binding, number and its
    // binding, option (byte), colour, video width, height and byte value.
    static CUnitRecordLayout<CUnitCamera> Record();
    // 0x64, flag 255: x, y, width, height each with its binding, selection
    // (32 bits) and binding, number (low 16 bits) and binding, option,
    // colour, video width and height, byte value.
    static SDownloadLayout<CUnitCamera> Download();
    // The geometry (strings 120, 121, 123, 122), 4 selection (58141), 5
    // number (58142).
    static CUnitFieldTable<CUnitCamera> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    // Filled with the background colour, the type name centred.
    void Draw(CDC* dc, bool flag) override;

    int32_t GetSelection() const { return m_selection; }
    void SetSelection(int32_t v) { m_selection = v; }
    int32_t GetNumber() const { return m_number; }
    void SetNumber(int32_t v) { m_number = v; }
    int32_t GetOption() const { return m_option; }
    void SetOption(int32_t v) { m_option = v; }
    uint32_t GetBackColor() const { return m_backColor; }
    void SetBackColor(uint32_t v) { m_backColor = v; }
    QSize GetVideoSize() const { return QSize(m_videoWidth, m_videoHeight); }
    void SetVideoSize(QSize s) { m_videoWidth = s.width(), m_videoHeight = s.height(); }
    int32_t GetByteValue() const { return m_byteValue; }
    void SetByteValue(int32_t v) { m_byteValue = v; }

    int32_t m_selection = 0;
    CUnitBinding m_bindSelection;
    int32_t m_number = 0;
    CUnitBinding m_bindNumber;
    int32_t m_option = 0;
    uint32_t m_backColor = 0xFFFFFF;
    int32_t m_videoWidth = 400;
    int32_t m_videoHeight = 300;
    int32_t m_byteValue = 255;
};
