#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/shapes/PagePolygonSetup.h"

#include <QDialog>
#include <QPoint>

#include <functional>
#include <vector>

class CUnitPaintFold;
class QCheckBox;
class QLineEdit;
class QListWidget;

// The vertex page of the polyline and polygon: one line "P<n>=[x,y]" per
// vertex in pixels from the unit's corner, then an empty line; Enter in the
// x or y edit changes the selected line or (on the empty line) adds a vertex,
// Delete removes one, Shift+Up / Shift+Down exchange it with its neighbour;
// the rotate button asks for an angle applied with the page. Controls:
// "1253" open polyline, "1129" the list, "1016" / "1115" x / y, "9069" rotate.
class CPagePolygon final : public CPropertyPage
{
public:
    CPagePolygon(const SPagePolygonSetup& setup, CUnitPaintFold* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

    static QString FormatPointLine(int index, QPoint p);
    // The point of line `index`; false when the line does not carry that
    // line's number and two integers.
    static bool ParsePointLine(const QString& text, int index, QPoint& out);
    // Turns absolute points about m_ptCenter by m_dAngle degrees
    // (counter-clockwise on the screen for a positive angle).
    void RotatePoints(std::vector<QPoint>& points) const;
    double AngleOfPoint(int x, int y) const;

    // Asks for the rotation; the page's own CPageAngle dialog unless a test
    // puts its answer here (false: cancelled).
    std::function<bool(double& angle)> m_askAngle;

    int m_bOpen = 0;
    QPoint m_ptCenter;
    double m_dAngle = 0;

private:
    void FillPointList();
    void OnSelchangePoints();
    void OnRotate();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool OnListKey(int key, bool shift);
    void OnEnter();
    int VertexLines() const;

    CUnitPaintFold* m_unit = nullptr;
    QCheckBox* m_check = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_editX = nullptr;
    QLineEdit* m_editY = nullptr;
    std::vector<QPoint> m_shownPoints;
};

// The rotation angle dialog of the vertex page: edit "1329". GetAngle is the
// number typed reduced into (-360, 360), 0 for text that is no number.
class CPageAngle final : public QDialog
{
public:
    explicit CPageAngle(QWidget* parent = nullptr);
    double GetAngle() const;
    QString m_strAngle;

private:
    QLineEdit* m_edit = nullptr;
};
