#pragma once

// The widths the Options menu offers the bar item, and how a stored width is read.
class ViewWidths {
 public:
  ViewWidths() = delete;

  static constexpr double kLarge = 500;
  static constexpr double kMedium = 300;
  static constexpr double kSmall = 210;
  // A stored width below this leaves no room for the note and a few letters beside it.
  static constexpr double kSmallestStored = 50;

  // A stored width that would leave an empty strip is read as the smallest that shows
  // something, and said so on stderr; a width of 0 or less is no cap, and shows everything.
  static double readableStoredWidth(double stored);
};
