#pragma once

// The installed English texts, made the program's current language for the
// holder's lifetime: the language that was current before is current again
// when it ends. A fixture holds one as a member and checks Loaded() in its
// SetUp.

#include "inhouse/LanguageLibrary.h"

#include <QString>

#include <string>

class CCurrentEnglish
{
public:
    CCurrentEnglish()
        : m_loaded(m_language.Load(std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/English", &m_error)),
          m_previous(CLanguageLibrary::SetCurrent(&m_language))
    {
    }
    ~CCurrentEnglish() { CLanguageLibrary::SetCurrent(m_previous); }
    CCurrentEnglish(const CCurrentEnglish&) = delete;
    CCurrentEnglish& operator=(const CCurrentEnglish&) = delete;

    // Whether the installed English folder was read; Error() says why not.
    bool Loaded() const { return m_loaded; }
    const std::string& Error() const { return m_error; }

    QString String(unsigned id) const { return m_language.String(id); }

private:
    CLanguageLibrary m_language;
    std::string m_error;
    bool m_loaded = false;
    const CLanguageLibrary* m_previous = nullptr;
};
