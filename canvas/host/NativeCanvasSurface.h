#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;

namespace tivorel {

// The canvas ground with its dot grid. The grid is strongest zoomed out and fainter zoomed in,
// where each dot is drawn larger; its opacity moves in steps of 0.05 so that a slow zoom
// repaints the ground once per step, not on every frame.
class NativeCanvasSurface final
{
public:
    static constexpr double gridSpacing = 32;
    static constexpr double gridDotRadius = 1;
    // Pixels per point of the cached dot tile, so dots stay round when zoomed in.
    static constexpr int tileScale = 8;

    // The grid's opacity for a magnification, already rounded to its step.
    static double gridOpacity(double magnification);

    // Stores the opacity for this magnification; true when it changed and the ground must be
    // repainted.
    bool setGridMagnification(double magnification);
    double currentGridOpacity() const { return m_gridOpacity; }

    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    QColor groundColor() const;
    QColor dotColor() const;

    // Fills a rectangle of document points with the ground and the grid. The grid's phase is
    // fixed to the document, so dots do not swim while panning.
    void paint(QPainter& painter, const QRectF& documentRect);

    // How many tiles were built; a tile is rebuilt only when the look, the opacity or the
    // zoom changes, never while the canvas pans.
    int tilesBuilt() const { return m_tilesBuilt; }

private:
    const QBrush& gridBrush();
    bool paintDeviceGrid(QPainter& painter, const QRectF& rect);

    double m_gridOpacity = 0.75;
    bool m_dark = false;
    QBrush m_tile;
    bool m_tileValid = false;
    bool m_tileDark = false;
    double m_tileOpacity = -1;
    int m_tilesBuilt = 0;
    // The tile in device pixels for the zoom last drawn at, and what it was drawn for.
    QImage m_deviceTile;
    QList<double> m_deviceTileKey;
};

}  // namespace tivorel
