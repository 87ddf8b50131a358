// CollectionViewCell: one item of a collection. Its content goes into contentView; a
// cell the collection no longer shows waits for reuse under its reuse identifier.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(Rect frame = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  std::shared_ptr<View> contentView() const { return contentView_; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  virtual void prepareForReuse() {}
  // The size the cell's content needs at the target's width (see ContentFitting.h);
  // a cell that lays itself out in code may answer on its own.
  virtual Size systemLayoutSizeFittingSize(Size targetSize);

  void layoutSubviews() override { contentView_->setFrame(bounds()); }
  void describeState(std::vector<std::string>& words) const override;

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform
