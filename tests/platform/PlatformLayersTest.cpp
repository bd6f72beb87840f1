#include "platform/DispatchSemaphore.h"
#include "platform/MtsEsp.h"
#include "platform/SystemTrash.h"
#include "platform/UserFolders.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

TEST (DispatchSemaphore, CountsSignalsAndTimesOut)
{
    veskplatform::DispatchSemaphore s (0);
    EXPECT_FALSE (s.tryWait());
    EXPECT_FALSE (s.wait (0));

    s.signal();
    s.signal();
    EXPECT_TRUE (s.wait (0));
    EXPECT_TRUE (s.tryWait());
    EXPECT_FALSE (s.tryWait());

    // A waiter parked on the semaphore is woken by a signal from another thread.
    std::thread signaller ([&s] { s.signal(); });
    EXPECT_TRUE (s.wait (-1));
    signaller.join();
}

TEST (UserFolders, FollowHomeAndXdgVariables)
{
    vesktest::ScopedTempHome home;
    const auto root = home.folder();
    EXPECT_TRUE (veskplatform::folders::productDataFolder().isAChildOf (root));
    EXPECT_EQ (veskplatform::folders::productDataFolder().getFileName(), "Vesk");
    EXPECT_EQ (veskplatform::folders::productDataFolder().getParentDirectory().getFileName(), "TARVOL");
    EXPECT_TRUE (veskplatform::folders::settingsFolder().isAChildOf (root));
    EXPECT_EQ (veskplatform::folders::settingsFolder().getFileName(), "TARVOL");
}

TEST (SystemTrash, MovesItemsAwayWithRestoreInformation)
{
    vesktest::ScopedTempHome home;
    const auto file = home.folder().getChildFile ("My Preset.xml");
    ASSERT_TRUE (file.replaceWithText ("<VESK/>"));
    const auto twin = home.folder().getChildFile ("sub").getChildFile ("My Preset.xml");
    ASSERT_TRUE (twin.getParentDirectory().createDirectory() && twin.replaceWithText ("<VESK/>"));

    ASSERT_TRUE (veskplatform::trash::moveToTrash (file));
    ASSERT_TRUE (veskplatform::trash::moveToTrash (twin));
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (twin.exists());
    EXPECT_FALSE (veskplatform::trash::moveToTrash (file)); // already gone

#if JUCE_LINUX
    const auto trash = veskplatform::folders::dataRoot().getChildFile ("Trash");
    EXPECT_EQ (trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFiles), 2);
    const auto info = trash.getChildFile ("info").getChildFile ("My Preset.xml.trashinfo");
    ASSERT_TRUE (info.existsAsFile());
    EXPECT_TRUE (info.loadFileAsString().contains ("Path=" + file.getFullPathName().replace (" ", "%20")));
#endif
}

namespace
{
struct FakeMaster : veskplatform::mts::Master
{
    double noteToFrequency (int note, int) const override { return 100.0 + note; }
    bool shouldFilterNote (int note, int) const override { return note % 2 == 1; }
};
} // namespace

TEST (MtsEspLayer, NoMasterByDefaultAndAFakeMasterAnswers)
{
    auto* client = veskplatform::mts::MTS_RegisterClient();
    EXPECT_FALSE (veskplatform::mts::MTS_HasMaster (client));
    EXPECT_NEAR (veskplatform::mts::MTS_NoteToFrequency (client, 69, -1), 440.0, 1e-9);
    EXPECT_FALSE (veskplatform::mts::MTS_ShouldFilterNote (client, 61, 0));

    FakeMaster master;
    veskplatform::mts::attachMaster (&master);
    EXPECT_TRUE (veskplatform::mts::MTS_HasMaster (client));
    EXPECT_DOUBLE_EQ (veskplatform::mts::MTS_NoteToFrequency (client, 60, 0), 160.0);
    EXPECT_TRUE (veskplatform::mts::MTS_ShouldFilterNote (client, 61, 0));
    // 160.9 Hz is nearest note 61, which the master filters: the nearest sounding note is 60.
    EXPECT_EQ (veskplatform::mts::MTS_FrequencyToNote (client, 160.9, 0), 60);
    veskplatform::mts::attachMaster (nullptr);

    veskplatform::mts::MTS_DeregisterClient (client);
}
