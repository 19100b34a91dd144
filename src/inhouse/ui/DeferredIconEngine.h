#pragma once

#include <QIconEngine>

#include <functional>
#include <memory>

// An icon whose pictures are made the first time one is asked for: until
// then it costs a function object. The pictures, their sizes and their
// disabled or selected forms are those of the icon `make(QSize())` returns.
// An icon asked for at exactly `usual` size (in any mode) is made by
// `make(usual)`, which need hold only that size's picture: the one the whole
// icon would give at that size. Copies share what has been made.
class CDeferredIconEngine final : public QIconEngine
{
public:
    CDeferredIconEngine(std::function<QIcon(QSize)> make, QSize usual);

    // True once the whole icon has been made.
    bool Made() const { return m_state->made; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("CDeferredIconEngine"); }
    QIconEngine* clone() const override;

private:
    struct SState
    {
        std::function<QIcon(QSize)> make;
        QSize usual;
        QIcon icon;
        QIcon usualIcon;
        bool made = false;
    };
    explicit CDeferredIconEngine(std::shared_ptr<SState> state);
    const QIcon& Icon();
    const QIcon& IconFor(const QSize& size);

    std::shared_ptr<SState> m_state;
};
