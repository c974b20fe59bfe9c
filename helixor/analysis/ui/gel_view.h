#pragma once
// The virtual agarose gel drawn with QPainter from a GelLayout: dark gel, lit bands, the
// ladder sizes written beside their lanes, a band's name and length on hover. The same
// painting goes to the screen, a PNG image and an SVG drawing.
#include <QString>
#include <QWidget>
#include <vector>

#include "helixor/analysis/gel_layout.h"

class QPainter;

namespace helixor {

// Paints `layout` over the whole of its width x height.
void PaintGel(QPainter& painter, const GelLayout& layout);

// The hover text of a band: its lane, its length and how many fragments run in it.
QString BandText(const GelLane& lane, const GelBand& band);

class GelView : public QWidget {
  Q_OBJECT
 public:
  explicit GelView(QWidget* parent = nullptr);

  void SetLanes(std::vector<GelLaneInput> lanes);
  // A line the saved pictures carry above the gel (what was digested, when); none when empty.
  void SetTitle(const QString& title) { title_ = title; }
  const QString& Title() const { return title_; }
  const std::vector<GelLaneInput>& Lanes() const { return lanes_; }
  // The layout as drawn on the widget now, and as exported at another size.
  const GelLayout& Layout() const;
  GelLayout Layout(int width, int height) const { return LayOutGel(lanes_, width, height); }

  // Both write through a temporary file renamed over `path`; false with `error` set when
  // the file could not be written (the old file, if any, stays).
  bool SavePng(const QString& path, int width, int height, QString& error) const;
  bool SaveSvg(const QString& path, int width, int height, QString& error) const;
  // The height the title takes at the top of a saved picture.
  static constexpr int kTitleHeight = 24;

  QSize sizeHint() const override { return {520, 520}; }
  QSize minimumSizeHint() const override { return {280, 260}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* e) override;

 private:
  std::vector<GelLaneInput> lanes_;
  QString title_;
  // The layout at the widget's size, made again only when the lanes or the size change: a
  // genome's digest has millions of fragments to group into bands.
  mutable GelLayout layout_;
  mutable bool laidOut_ = false;
};

}  // namespace helixor
