// Trigger volumes: entries reported to both sides, once per entry.

#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsTest {
protected:
    BoxCollider& Trigger(const std::string& name, Vec3 centre, Vec3 size,
                         const std::string& tag = "") {
        BoxCollider& b = Box(name, centre, size, tag);
        b.isTrigger = true;
        b.owner().Add<Recorder>();
        return b;
    }
};

TEST_F(TriggerTest, ARunThroughACoinIsOneEntryForBothSides) {
    CapsuleMover* hero = nullptr;
    BoxCollider* coin = nullptr;
    Build([&] {
        Floor();
        coin = &Trigger("coin", {0, 1, 4}, {1, 1, 1});
        hero = &Hero({0, 0.02f, 0}, {0, 0, 7});
    });
    Steps(150);  // 21 units: in, through and out
    ASSERT_GT(Feet(*hero).z, 6);
    EXPECT_EQ(RecorderOf(*coin).entered, std::vector<std::string>{"hero"});
    EXPECT_EQ(RecorderOf(*coin).enteredTags, std::vector<std::string>{"Player"});
    EXPECT_EQ(RecorderOf(*hero).entered, std::vector<std::string>{"coin"});
    EXPECT_EQ(RecorderOf(*hero).HitsOn("coin"), 0) << "a trigger volume is no obstacle";
}

TEST_F(TriggerTest, EntriesCountOncePerOverlap) {
    // Each case moves the hero's feet along a path (one point per physics step) and toggles the
    // coin; the coin must hear of `entries` entries.
    struct Case {
        const char* what;
        std::vector<float> path;  // feet z per step; the coin spans z 3.5 .. 4.5
        int toggleAt;             // step at which the coin is switched off, -1 never
        int toggleBackAt;         // step at which it comes back
        bool viaEnabled;          // toggle the collider's enabled flag rather than the object
        int entries;
    } const cases[] = {
        {"standing inside for many steps", {4, 4, 4, 4, 4, 4, 4, 4}, -1, -1, false, 1},
        {"out, in, out, in again", {0, 4, 4, 8, 8, 4, 4, 0}, -1, -1, false, 2},
        {"never near", {-5, -4, -3, -2}, -1, -1, false, 0},
        {"re-activated while the hero stands in it", {4, 4, 4, 4, 4, 4}, 2, 4, false, 2},
        {"re-enabled while the hero stands in it", {4, 4, 4, 4, 4, 4}, 2, 4, true, 2},
        {"off and on again within one step, the hero inside", {4, 4, 4, 4}, 2, 2, false, 2},
        {"disabled and enabled within one step, the hero inside", {4, 4, 4, 4}, 2, 2, true, 2},
        {"deactivated before the hero arrives, back after it left",
         {0, 4, 4, 8, 8},
         0,
         4,
         false,
         0},
        {"through in one step, never overlapping at a step's end", {0, 9, 9}, -1, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        CapsuleMover* hero = nullptr;
        BoxCollider* coin = nullptr;
        Build([&] {
            coin = &Trigger("coin", {0, 1, 4}, {1, 1, 1});
            hero = &Hero({0, 0, -10}, {}, false);
        });
        for (int step = 0; step < static_cast<int>(c.path.size()); ++step) {
            auto setCoin = [&](bool on) {
                if (c.viaEnabled)
                    coin->SetEnabled(on);
                else
                    coin->owner().SetActive(on);
            };
            if (step == c.toggleAt) setCoin(false);
            if (step == c.toggleBackAt) setCoin(true);
            const Vec3 target{0, 0, c.path[step]};
            if (step == 0)
                hero->transform().localPosition = target;  // placed, not moved
            else
                hero->Move(target - Feet(*hero));
            physics().AfterPhysicsStep();
        }
        EXPECT_EQ(RecorderOf(*coin).Entries("hero"), c.entries);
        EXPECT_EQ(RecorderOf(*hero).Entries("coin"), c.entries) << "both sides hear the same";
    }
}

TEST_F(TriggerTest, MovingCollidersEnterTriggersAndStaticOnesNever) {
    BoxCollider* charger = nullptr;
    BoxCollider* chargerVolume = nullptr;
    BoxCollider* gate = nullptr;
    BoxCollider* crateInGate = nullptr;
    CapsuleMover* hero = nullptr;
    Build([&] {
        Floor();
        hero = &Hero({0, 0.02f, 0}, {}, false);
        // A static trigger volume with a static box inside it: no report, ever.
        gate = &Trigger("gate", {10, 1, 0}, {3, 2, 3});
        crateInGate = &Box("crate", {10, 1, 0}, {1, 1, 1});
        crateInGate->owner().Add<Recorder>();
        // A charging hazard: a solid box flagged as moving, and its own trigger volume.
        SceneObject& c = Object("charger", {0, 1, 20});
        c.tag = "Obstacle";
        charger = &c.Add<BoxCollider>();
        charger->isMoving = true;
        chargerVolume = &c.Add<BoxCollider>();
        chargerVolume->isTrigger = true;
        chargerVolume->isMoving = true;
        chargerVolume->size = {1.6f, 1.6f, 1.6f};
        c.Add<Recorder>();
    });
    Steps(10);
    EXPECT_TRUE(RecorderOf(*gate).entered.empty());
    EXPECT_TRUE(RecorderOf(*crateInGate).entered.empty());
    EXPECT_TRUE(RecorderOf(*charger).entered.empty()) << "a collider never enters its own object";

    // The charger runs at the standing hero: its trigger volume reaches the hero.
    SceneObject& c = charger->owner();
    for (int i = 0; i < 40 && RecorderOf(*hero).entered.empty(); ++i) {
        c.transform.localPosition.z -= 0.5f;
        Steps(1);
    }
    EXPECT_EQ(RecorderOf(*hero).entered, std::vector<std::string>{"charger"});
    EXPECT_EQ(RecorderOf(*charger).entered, std::vector<std::string>{"hero"});

    // Driven into the static gate, the charger's solid box and volume both enter it.
    c.transform.localPosition = {10, 1, 0};
    Steps(3);
    EXPECT_EQ(RecorderOf(*gate).Entries("charger"), 2);
    EXPECT_EQ(RecorderOf(*crateInGate).Entries("charger"), 1) << "the charger's volume";

    // Unflagged, a box moved into the gate is not looked at.
    gate->owner().Get<Recorder>()->entered.clear();
    SceneObject& plain = Box("plain", {10, 1, 8}, {1, 1, 1}).owner();
    plain.transform.localPosition.z = 0;
    Steps(3);
    EXPECT_EQ(RecorderOf(*gate).Entries("plain"), 0);
}

TEST_F(TriggerTest, ACallbackMayDeactivateOrDestroyEitherSide) {
    // A coin that takes itself away when touched, and a second one the hero's side destroys.
    class Vanish : public engine::BehaviourOf<Vanish> {
    public:
        void OnTriggerEntered(Collider&) override { owner().SetActive(false); }
    };
    class DestroySecond : public engine::BehaviourOf<DestroySecond> {
    public:
        void OnTriggerEntered(Collider& other) override {
            if (other.owner().name == "second") world().Destroy(other.owner());
        }
    };
    CapsuleMover* hero = nullptr;
    BoxCollider* first = nullptr;
    Build([&] {
        Floor();
        first = &Trigger("first", {0, 1, 2}, {1, 1, 1});
        first->owner().Add<Vanish>();
        Trigger("second", {0, 1, 6}, {1, 1, 1});
        hero = &Hero({0, 0.02f, 0}, {0, 0, 7});
        hero->owner().Add<DestroySecond>();
    });
    Steps(120);
    EXPECT_FALSE(first->owner().ActiveSelf());
    EXPECT_EQ(RecorderOf(*hero).entered, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(world().FindByName("second"), nullptr);
}

}  // namespace
}  // namespace physics_test
