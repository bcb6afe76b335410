// One animator evaluation per character per frame: the shipped character controller in its
// swing blend tree (three clips on "Blend", two channels), the parameter moving every frame as
// the swing input drives it. Beside it, interleaved in the same run, the bare arithmetic of
// the same pose (find the two clips around the blend, sample their curves, mix) as the
// baseline; the ratio is the animator's bookkeeping (layers, transitions, events, names).
//
//   build/release/bench/bench_AnimationBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/BenchScene.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

namespace {

using namespace Platform;
using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 5;

// The bare pose: the blend tree's three thresholds and two channels, sampled by hand.
struct BarePose {
  const AnimationClip::Curve* angle[3];
  const AnimationClip::Curve* twist[3];
  void Take(int slot, const AnimationClip& clip) {
    for (const auto& curve : clip.curves) {
      if (curve.channel == "ClubAngle") angle[slot] = &curve;
      if (curve.channel == "BodyTwist") twist[slot] = &curve;
    }
  }
  float Evaluate(float blend, float& bodyTwist) const {
    const float thresholds[3] = {-1, 0, 1};
    blend = std::clamp(blend, -1.0f, 1.0f);
    int i = blend <= 0 ? 0 : 1;
    float t = blend - thresholds[i];
    bodyTwist = AnimationClip::Sample(*twist[i], 0) * (1 - t) + AnimationClip::Sample(*twist[i + 1], 0) * t;
    return AnimationClip::Sample(*angle[i], 0) * (1 - t) + AnimationClip::Sample(*angle[i + 1], 0) * t;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_AnimatorEvaluationPerCharacter(benchmark::State& state) {
  ClearScene();
  auto controller = AnimatorController::Load("Animation/Character");
  if (!controller) {
    state.SkipWithError("no character controller in the resources");
    return;
  }
  std::vector<Animator*> animators;
  for (int c = 0; c < kCharacters; ++c) {
    auto* a = SceneObject::Create("Racer")->AddComponent<Animator>(controller);
    a->Play("Blend Tree");
    animators.push_back(a);
  }
  BarePose bare{};
  for (const ClipPtr& clip : controller->AnimationClips()) {
    if (clip->name == "SwingBack") bare.Take(0, *clip);
    if (clip->name == "Address") bare.Take(1, *clip);
    if (clip->name == "FollowThrough") bare.Take(2, *clip);
  }
  const int blendId = Animator::StringToHash("Blend");
  std::vector<double> layerTimes, bareTimes;
  float blend = -1, sink = 0;
  int frame = 0;
  for (auto _ : state) {
    blend = blend >= 1 ? -1 : blend + 0.013f;
    auto t0 = Clock::now();
    for (Animator* a : animators) {
      a->SetFloat(blendId, blend);
      a->Evaluate(1 / 60.0f);
    }
    auto t1 = Clock::now();
    for (int c = 0; c < kCharacters; ++c) {
      float twist;
      sink += bare.Evaluate(blend, twist) + twist;
    }
    auto t2 = Clock::now();
    layerTimes.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kCharacters);
    bareTimes.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kCharacters);
    // Checked: the animator's pose is the bare pose.
    if (++frame % 64 == 0) {
      float twist, angle = bare.Evaluate(blend, twist);
      if (std::fabs(animators[0]->Channel("ClubAngle") - angle) > 1e-2f ||
          std::fabs(animators[0]->Channel("BodyTwist") - twist) > 1e-2f) {
        std::fprintf(stderr, "blend %f: animator %f %f, bare %f %f\n", blend,
                     animators[0]->Channel("ClubAngle"), animators[0]->Channel("BodyTwist"), angle, twist);
        state.SkipWithError("the animator's pose differs from the blend");
        break;
      }
    }
  }
  benchmark::DoNotOptimize(sink);
  double lm = Median(layerTimes), bm = Median(bareTimes);
  state.counters["animator_median_ns"] = lm;
  state.counters["bare_median_ns"] = bm;
  state.counters["ratio"] = lm / std::max(bm, 1e-3);
  ClearScene();
}
BENCHMARK(BM_AnimatorEvaluationPerCharacter)->Iterations(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
