#pragma once

// objectNames of the rating screen.
namespace ObjectNames::Rating {
inline constexpr char ratingCard[] = "ratingCard";
inline constexpr char ratingFailure[] = "ratingFailure";
inline constexpr char ratingMascot[] = "ratingMascot";
inline constexpr char ratingPanel[] = "ratingPanel";
inline constexpr char ratingStars[] = "ratingStars";
inline constexpr char ratingView[] = "ratingView";
inline constexpr char submitRatingButton[] = "submitRatingButton";

// The stars inside the row: "star" and the star's number, 1 to 5.
inline constexpr char starPrefix[] = "star";
} // namespace ObjectNames::Rating
