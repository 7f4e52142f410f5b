// Frames per second of the HART frame library: encode plus decode of a command 3 reply and of
// a command 174 transaction 10 reply (values through the codecs, frame with check byte and
// preambles), each against a plain copy of the same bytes measured in the same run.
//   build/gcc/bench/hart_bench
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_flags.hpp"

#include <cstring>

#include "hart/codec.hpp"
#include "hart/frame.hpp"

namespace {

const hart::Address kDevice = hart::Address::long_address({17, 18, 0xA1B2});

// Command 3: loop current, PV unit, PV.
hart::Frame command3(float current, std::uint8_t unit, float pv) {
  hart::Frame f{.type = hart::FrameType::Reply, .address = kDevice, .command = 3, .device_status = 0x40};
  f.data.resize(9);
  hart::codec::put_float(std::span(f.data).subspan(0, 4), current);
  f.data[4] = unit;
  hart::codec::put_float(std::span(f.data).subspan(5, 4), pv);
  return f;
}

// Command 174 transaction 10: a linearisation row, level and volume.
hart::Frame command174_10(float x, float y) {
  hart::Frame f{.type = hart::FrameType::Reply, .address = kDevice, .command = 174};
  f.data.resize(8);
  hart::codec::put_float(std::span(f.data).subspan(0, 4), x);
  hart::codec::put_float(std::span(f.data).subspan(4, 4), y);
  return f;
}

void BM_Command3EncodeDecode(benchmark::State& state) {
  std::uint8_t buffer[64];
  float current = 12.0f;
  for (auto _ : state) {
    auto n = hart::encode(command3(current, 45, 2.5f), buffer, 5);
    auto v = hart::decode(std::span<const std::uint8_t>(buffer, n));
    float decoded = hart::codec::get_float(v.data.subspan(0, 4)) + hart::codec::get_float(v.data.subspan(5, 4));
    benchmark::DoNotOptimize(decoded);
    current += 1e-3f;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Command174T10EncodeDecode(benchmark::State& state) {
  std::uint8_t buffer[64];
  float x = 1.0f;
  for (auto _ : state) {
    auto n = hart::encode(command174_10(x, 2.0f), buffer, 5);
    auto v = hart::decode(std::span<const std::uint8_t>(buffer, n));
    float decoded = hart::codec::get_float(v.data.subspan(0, 4)) + hart::codec::get_float(v.data.subspan(4, 4));
    benchmark::DoNotOptimize(decoded);
    x += 1e-3f;
  }
  state.SetItemsProcessed(state.iterations());
}

// The baseline: copying the same frame's bytes.
template <hart::Frame (*Make)()>
void BM_PlainCopy(benchmark::State& state) {
  const auto bytes = hart::encode(Make(), 5);
  std::uint8_t buffer[64];
  for (auto _ : state) {
    std::memcpy(buffer, bytes.data(), bytes.size());
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
hart::Frame sample3() { return command3(12.0f, 45, 2.5f); }
hart::Frame sample174() { return command174_10(1.0f, 2.0f); }

}  // namespace

BENCHMARK(BM_Command3EncodeDecode);
BENCHMARK(BM_PlainCopy<sample3>)->Name("BM_Command3PlainCopy");
BENCHMARK(BM_Command174T10EncodeDecode);
BENCHMARK(BM_PlainCopy<sample174>)->Name("BM_Command174T10PlainCopy");
int main(int argc, char** argv) {
  return ddbench::run_benchmarks(argc, argv,
                                 "Encode plus decode of HART frames (command 3, command 174 transaction 10) against a plain copy,\neach pair measured in this one run.\n");
}
