// CorvSDKLoadingView: the full-screen spinner overlay shown while a publisher order
// is being created. One per process, made on first use and put into the full-screen
// window in front at that moment, where it stays; show and hide only toggle it.
// While shown its clear full-screen frame takes every touch. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace app {

class CorvSDKLoadingView : public platform::View {
 public:
  static constexpr double kBoxSize = 90;
  static constexpr double kBoxCornerRadius = 25;
  static constexpr double kBoxAlpha = 0.8;
  static constexpr double kSpinnerScale = 1.2;

  // Use sharedView(); public for make_shared.
  CorvSDKLoadingView();

  static std::shared_ptr<CorvSDKLoadingView> sharedView();
  static void show();
  static void hidden();

  void showLoadingView();
  void dismissLoadingView();

  // The spinner, made on first access.
  std::shared_ptr<platform::ActivityIndicatorView> aiv();
  // The rounded box behind the spinner.
  const std::shared_ptr<platform::View>& loadingView() const { return loadingView_; }

  // The front-most window that covers the whole screen, else the key window.
  static std::shared_ptr<platform::Window> lastWidow();

 private:
  std::shared_ptr<platform::ActivityIndicatorView> aiv_;
  std::shared_ptr<platform::View> loadingView_;
};

}  // namespace app
