#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "BridgeFixture.h"

namespace platform::test {
namespace {

QStringList* gLogged = nullptr;

void keepPlayerLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (gLogged && QLatin1String(context.category) == QLatin1String("lyrabar.player")) {
    gLogged->append(message);
  }
}

// What a player does wrong is said in the player log, which is quiet unless asked.
class PlayerLogTest : public BridgeFixture {
 protected:
  QStringList logged;
  QtMessageHandler previous = nullptr;

  void SetUp() override {
    BridgeFixture::SetUp();
    gLogged = &logged;
    previous = qInstallMessageHandler(keepPlayerLog);
  }
  void TearDown() override {
    qInstallMessageHandler(previous);
    gLogged = nullptr;
    QLoggingCategory::setFilterRules(QString());
  }

  // A player whose status is a number and that exports no Metadata.
  void meetAPlayerThatGetsItWrong(const char* suffix) {
    FakeMprisPlayer fake(busName(suffix), {{"PlaybackStatus", 7}});
    startBridge();
    ASSERT_TRUE(waitForPosts(1));
    fake.seeked(-1);  // a position, though a strange one: nothing to say
    fake.announce({{"CanPlay", "yes"}});
    drain(fake.busName());
  }
};

TEST_F(PlayerLogTest, QuietByDefault) {
  meetAPlayerThatGetsItWrong("quiet");
  EXPECT_EQ(logged, QStringList());
}

TEST_F(PlayerLogTest, NamesThePlayerAndWhatItGotWrong) {
  QLoggingCategory::setFilterRules(QStringLiteral("lyrabar.player=true"));
  meetAPlayerThatGetsItWrong("wrong");
  EXPECT_EQ(logged, (QStringList{
                        "org.mpris.MediaPlayer2.wrong does not export Metadata",
                        "org.mpris.MediaPlayer2.wrong exports PlaybackStatus with values of the "
                        "wrong type",
                        "org.mpris.MediaPlayer2.wrong announced CanPlay with values of the wrong "
                        "type",
                    }));
}

}  // namespace
}  // namespace platform::test
