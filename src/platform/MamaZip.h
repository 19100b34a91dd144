#pragma once

#include <QString>

// The zip library's common base: an object made on one file that writes its
// counterpart (an archive, or the file an archive holds) to a destination.
class CMamaZip
{
public:
    explicit CMamaZip(QString source) : m_Source(std::move(source)) {}
    virtual ~CMamaZip() = default;

    // Writes the counterpart of the source to `destination`, replacing it.
    // Nothing half-written is left behind on failure.
    virtual bool SwapSize(const QString& destination) = 0;

    const QString& Source() const { return m_Source; }
    const QString& Error() const { return m_Error; }

protected:
    bool Fail(const QString& why)
    {
        m_Error = why;
        return false;
    }

private:
    QString m_Source;
    QString m_Error;
};
