/*
 * Raises positive stored widths that are too narrow, with a warning.
 */
#include "app/ViewWidths.h"

#include <cstdio>

double ViewWidths::readableStoredWidth(double stored) {
  // Negated so that NaN also comes back unchanged; 30 becomes 50.
  if (!(stored > 0 && stored < kSmallestStored)) return stored;
  std::fprintf(stderr, "lyrabar: the stored maxWidth %g is too narrow to show anything; using %g\n",
               stored, kSmallestStored);
  return kSmallestStored;
}
