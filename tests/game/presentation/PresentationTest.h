// PresentationTest: the game-services fixture with the shipped resources (figures, animator
// controllers, racer and camera settings) and the figure caches emptied before and after.
//
//   TEST_F(PresentationTest, Example) {
//     auto* racer = Parvenza::RacerFactory::Spawn(Parvenza::RacerFactory::Kind::Player);
//     racer->Init();
//   }
#pragma once

#include "game/presentation/FigureFactory.h"
#include "platform/Resources.h"
#include "tests/game/glue/GameServicesTest.h"

class PresentationTest : public GameServicesTest {
 protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
    Parvenza::FigureFactory::ClearCache();
  }
  void TearDown() override {
    GameServicesTest::TearDown();
    Parvenza::FigureFactory::ClearCache();
  }

  // The swing angle (degrees about z) of a part's local rotation from its rest pose.
  static float AngleAboutZ(Platform::Quaternion rotation) {
    const Platform::Vector3 right = rotation * Platform::Vector3::Right();
    return std::atan2(right.y, right.x) * Platform::kRadToDeg;
  }
};
