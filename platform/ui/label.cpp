/*
 * Links labels into a process-wide list on awake and breaks their text into lines again only when
 * an input of the layout has changed. The list runs through the labels themselves, so joining and
 * leaving it cost constant time.
 */
#include "platform/ui/label.h"

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace grumkin {

label::~label() {
    // Without a predecessor this label is the head, so the head moves on.
    if (!listed_) return;
    (prev_ ? prev_->next_ : first_) = next_;
    if (next_) next_->prev_ = prev_;
}

void label::awake() {
    if (listed_) return;
    listed_ = true;
    next_ = first_;
    if (first_) first_->prev_ = this;
    first_ = this;
}

void label::update_layout() {
    // A label never attached to an object has no rectangle to fit.
    const rect_transform* rect = listed_ ? object().get_component<rect_transform>() : nullptr;
    const float width = rect ? rect->width() : 0.0f;
    const std::uint64_t metrics = text_metrics_generation();
    // The version counter stands in for comparing the text.
    if (laid_out_ && laid_out_version_ == text_version_ && laid_out_font_size_ == font_size_ &&
        laid_out_width_ == width && laid_out_metrics_ == metrics)
        return;
    lay_out_text(text_, font_size_, width, current_text_metrics(), lines_);
    laid_out_ = true;
    laid_out_version_ = text_version_;
    laid_out_font_size_ = font_size_;
    laid_out_width_ = width;
    laid_out_metrics_ = metrics;
}

}  // namespace grumkin
