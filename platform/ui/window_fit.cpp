#include "platform/ui/window_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

bool remembered = false;

// A frame guessed before the window manager has told it: a title bar and thin borders.
const QMargins kGuessedFrame(4, 30, 4, 4);

QString PlaceKey(const QString& key, const QScreen* screen) {
  const QRect a = screen->availableGeometry();
  // One place per screen and its size: the same name at another resolution is another place.
  return key + "/" + QString(screen->name()).replace('/', '_') + QString("_%1x%2").arg(a.width()).arg(a.height());
}

QSettings& Places() {
  static QSettings settings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/window-places.ini",
                            QSettings::IniFormat);
  return settings;
}

QScreen* ScreenOf(const QWidget* w) {
  if (const QWidget* parent = w->parentWidget(); parent && parent->screen()) return parent->screen();
  return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}

class Fitter : public QObject {
 public:
  Fitter(QWidget* window, QSize wanted, QString key) : QObject(window), window_(window), wanted_(wanted), key_(std::move(key)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Show && !shown_) {
      shown_ = true;
      Fit();
    } else if (event->type() == QEvent::Hide && shown_ && remembered) {
      if (QScreen* s = ScreenOf(window_)) Places().setValue(PlaceKey(key_, s), window_->geometry());
    }
    return false;
  }

  void Fit() {
    QScreen* screen = ScreenOf(window_);
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // Centred on the screen the first time, then where it was left.
    QRect want(QPoint(0, 0), wanted_);
    want.moveCenter(available.center());
    if (remembered) {
      const QVariant last = Places().value(PlaceKey(key_, screen));
      if (last.canConvert<QRect>() && last.toRect().isValid()) want = last.toRect();
    }
    window_->setGeometry(FitRect(want, available, kGuessedFrame));
  }

 private:
  QWidget* window_;
  QSize wanted_;
  QString key_;
  bool shown_ = false;
};

}  // namespace

QRect FitRect(QRect wanted, QRect available, QMargins frame) {
  const int w = std::max(1, std::min(wanted.width(), available.width() - frame.left() - frame.right()));
  const int h = std::max(1, std::min(wanted.height(), available.height() - frame.top() - frame.bottom()));
  const int x = std::clamp(wanted.x(), available.left() + frame.left(), std::max(available.left() + frame.left(), available.right() + 1 - frame.right() - w));
  const int y = std::clamp(wanted.y(), available.top() + frame.top(), std::max(available.top() + frame.top(), available.bottom() + 1 - frame.bottom() - h));
  return QRect(x, y, w, h);
}

void FitWindow(QWidget* window, QSize wanted, const QString& key) {
  window->resize(wanted);
  window->installEventFilter(new Fitter(window, wanted, key));
}

void SetWindowPlacesRemembered(bool on) { remembered = on; }

}  // namespace platform
