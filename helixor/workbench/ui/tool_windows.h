#pragma once
// The tool windows over the open sequence (Features, Digest, Map, Cloning plan): each made on first use,
// then shown and raised again. They follow the sequence themselves, through its notices.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace helixor {

class CloningPlanWindow;
class DigestWindow;
class FeaturesWindow;
class MapWindow;
class OpenSequence;
class TraceWindow;

class ToolWindows {
 public:
  // The windows are Qt children of `parent`, kept as separate windows.
  ToolWindows(OpenSequence& open, QWidget* parent);
  ~ToolWindows();

  FeaturesWindow& ShowFeatures();
  DigestWindow& ShowDigest();
  MapWindow& ShowMap();
  CloningPlanWindow& ShowCloningPlan();
  // How a file the tool windows made is opened in another helixor.
  void SetOpenElsewhere(std::function<void(const std::string&)> open) { openElsewhere_ = std::move(open); }
  TraceWindow& ShowTraces();

 private:
  template <typename Window>
  Window& Show(std::unique_ptr<Window>& window);

  OpenSequence& open_;
  QWidget* parent_;
  std::unique_ptr<FeaturesWindow> features_;
  std::unique_ptr<DigestWindow> digest_;
  std::unique_ptr<MapWindow> map_;
  std::unique_ptr<CloningPlanWindow> plan_;
  std::function<void(const std::string&)> openElsewhere_;
  std::unique_ptr<TraceWindow> traces_;
};

}  // namespace helixor
