#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

#include <QCoreApplication>

// GTK's widgets need a display, whichever: the tests run under a private Xvfb.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "GTK found no display to make widgets on\n");
    return 1;
  }
  // Dialogs wait in Qt's event loop, which runs GTK's events too.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
