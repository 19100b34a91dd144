#pragma once

#include "platform/GdiTypes.h"

#include <QString>

// A font as the drawing code selects it into a CDC: face name, height in
// logical units (negative: the character height, positive: the cell height,
// 0: the default size), weight and style. A plain value.
class CFont
{
public:
    CFont() = default;
    CFont(const QString& face, int height, int weight = FW_NORMAL, bool italic = false, bool underline = false,
          bool strikeOut = false)
        : m_face(face), m_height(height), m_weight(weight), m_italic(italic), m_underline(underline),
          m_strikeOut(strikeOut)
    {
    }

    const QString& Face() const { return m_face; }
    int Height() const { return m_height; }
    int Weight() const { return m_weight; }
    bool Italic() const { return m_italic; }
    bool Underline() const { return m_underline; }
    bool StrikeOut() const { return m_strikeOut; }

    bool operator==(const CFont&) const = default;

private:
    QString m_face;          // empty: the system's default face
    int m_height = 0;
    int m_weight = FW_NORMAL;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
};
