// TableViewCell: one row of a table, 320 x 44 until a table places it. Its content
// goes into contentView; the text label, detail label and image view are made on
// first use. A cell a table no longer shows waits for reuse under its reuse
// identifier; prepareForReuse runs when it is taken again. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class ImageView;
class Label;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };

class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  std::shared_ptr<View> contentView() const { return contentView_; }
  std::shared_ptr<Label> textLabel();
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();
  TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
  TableViewCellAccessoryType accessoryType = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView;

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated);
  virtual void prepareForReuse() {}
  // The size the cell's content needs at the target's width (see ContentFitting.h);
  // a cell that lays itself out in code may answer on its own.
  virtual Size systemLayoutSizeFittingSize(Size targetSize);

  void layoutSubviews() override;
  void describeState(std::vector<std::string>& words) const override;

 private:
  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_, detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform
