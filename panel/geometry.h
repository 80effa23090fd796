// Panel metrics that start-up measures and the panel's build and layouts read.
#pragma once

#include <cstdint>

namespace qv {

// The panel's width in every layout.
inline constexpr std::int16_t kPanelWidth = 437;

struct PanelMetrics {
    std::int16_t FrameExcess = 0;            // extra caption and frame height against a standard display
    std::int16_t PanelNonClientHeight = 21;  // the panel's own caption and border, measured
    std::int16_t PanelClientHeight = 45;     // the top row and its frames
    std::int16_t PanelWidth = kPanelWidth;
    std::int16_t PanelBaseHeight = 66;
    std::int16_t rowBase = 50;
    std::int16_t minutesBoxX = 311;
};

// Large caption metrics select the wider minutes box and the left-aligned media label.
inline constexpr int kLargeFrameExcess = 5;
inline bool LargeMetrics(const PanelMetrics& metrics) {
    return metrics.FrameExcess >= kLargeFrameExcess;
}

}  // namespace qv
