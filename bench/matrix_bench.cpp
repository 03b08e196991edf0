// Matrix products, inverse and point transforms.
#include <benchmark/benchmark.h>

#include "engine/core/math/matrix.h"

// The one angle drives all three rotations, so a = 0.3 gives 0.3, 0.21 and -0.09, and with the
// uneven scale and the translation no operand is a trivial matrix.
static Matrix MakeTransform(float a) {
    Matrix m = Matrix::identity;
    m.SetRotationPYR(OrnVector3(a, 0.7f * a, -0.3f * a));
    m.Scale(&m, OrnVector3(1.5f, 0.8f, 2.0f));
    m.SetTranslation(OrnVector3(a, 2.0f, -3.0f));
    return m;
}

static void BM_MatrixMultiply(benchmark::State& state) {
    Matrix a = MakeTransform(0.3f), b = MakeTransform(1.1f), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a); // the sources count as changed each time
        benchmark::DoNotOptimize(b);
        out.Multiply(&a, &b);
        // Marks the product as used, so the multiply can't be dropped as dead code.
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiply);

// Takes the same operands as BM_MatrixMultiply, so the two timings compare directly.
static void BM_MatrixMultiply4x4(benchmark::State& state) {
    Matrix a = MakeTransform(0.3f), b = MakeTransform(1.1f), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        out.Multiply4x4(&a, &b);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiply4x4);

static void BM_MatrixInverse(benchmark::State& state) {
    Matrix a = MakeTransform(0.9f), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        // Writes to a separate matrix, so each pass inverts the same input and not the last
        // result.
        out.Inverse(&a);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixInverse);

// A batch of points through one matrix, as a skinned or particle pass does.
static void BM_VectorApplyMatrix(benchmark::State& state) {
    Matrix m = MakeTransform(0.5f);
    Vector points[256];
    // Point 20, for example, is (20, 6, -7, 1).
    for (int i = 0; i < 256; i++)
        points[i] = Vector{float(i), float(i % 7), -float(i % 13), 1};
    Vector out[256];
    for (auto _ : state) {
        for (int i = 0; i < 256; i++)
            out[i].ApplyMatrix(&points[i], &m);
        // Stands outside the inner loop, so its cost is spread over 256 points.
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // The reported time is for a whole batch; this adds a rate per point.
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_VectorApplyMatrix);
