/*
 * Measures a recorded signal so that tests can assert on its pitch and loudness. The constructor
 * does the whole transform once, and the queries then only sum the squared magnitudes of the
 * stored bins. Peak and Rms work on the raw samples instead and need no transform.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace TestSupport {

// Where a sound's energy lies: a plain radix-2 FFT over the whole signal
// (zero-padded to a power of two), summed by band.
class FrequencyContent {
public:
    FrequencyContent(std::span<const float> signal, int sampleRate) : _sampleRate(sampleRate) {
        // The smallest power of two that holds the signal: 5 samples give 8 bins, and an empty
        // signal gives 1. The samples not copied over stay zero.
        size_t n = 1;
        while (n < signal.size()) {
            n *= 2;
        }
        _bins.assign(n, {});
        std::copy(signal.begin(), signal.end(), _bins.begin());
        Transform(_bins);
    }

    // The share (0..1) of the energy between the two frequencies.
    double ShareBetween(double lowHz, double highHz) const {
        double inside = 0.0;
        double total = 0.0;
        const size_t half = _bins.size() / 2;
        // Bin 0 is the constant offset, not a tone, and for real input the bins above the half
        // mirror those below, so both are left out. With 8 bins at 8000 Hz, k runs over 1, 2 and
        // 3, which are 1000, 2000 and 3000 Hz.
        for (size_t k = 1; k < half; ++k) {
            const double hz = static_cast<double>(k) * _sampleRate / static_cast<double>(_bins.size());
            const double energy = std::norm(_bins[k]);
            total += energy;
            // The upper bound is exclusive, so neighbouring bands never count a bin twice.
            if (hz >= lowHz && hz < highHz) {
                inside += energy;
            }
        }
        return total > 0.0 ? inside / total : 0.0;
    }

    // The frequency below which half the energy lies.
    double MedianHz() const {
        // Walks up the bins until the running sum reaches half the total: energies 1, 2, 5 total
        // 8, and the third bin is the first to reach 4.
        const size_t half = _bins.size() / 2;
        double total = 0.0;
        for (size_t k = 1; k < half; ++k) {
            total += std::norm(_bins[k]);
        }
        double sum = 0.0;
        for (size_t k = 1; k < half; ++k) {
            sum += std::norm(_bins[k]);
            if (sum >= total / 2.0) {
                return static_cast<double>(k) * _sampleRate / static_cast<double>(_bins.size());
            }
        }
        return 0.0;
    }

private:
    static void Transform(std::vector<std::complex<double>>& a) {
        const size_t n = a.size();
        // Puts the values in bit-reversed order, which the in-place passes below need. j counts
        // along as i with its bits reversed: for n = 8, i = 1 meets j = 4 and swaps, and i = 4
        // meets j = 1 and must not swap back, hence i < j.
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) {
                j ^= bit;
            }
            j ^= bit;
            if (i < j) {
                std::swap(a[i], a[j]);
            }
        }
        // Each pass joins pairs of finished half-length transforms into one of full length, with w
        // turning by one step per bin. This works out only if n is a power of two.
        for (size_t length = 2; length <= n; length <<= 1) {
            const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
            const std::complex<double> step(std::cos(angle), std::sin(angle));
            for (size_t i = 0; i < n; i += length) {
                std::complex<double> w(1.0);
                for (size_t k = 0; k < length / 2; ++k) {
                    const std::complex<double> u = a[i + k];
                    const std::complex<double> v = a[i + k + length / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + length / 2] = u - v;
                    w *= step;
                }
            }
        }
    }

    int _sampleRate;
    std::vector<std::complex<double>> _bins;
};

// The largest magnitude, so -0.8 outweighs 0.5; an empty signal gives 0.
inline float Peak(std::span<const float> signal) {
    float peak = 0.0f;
    for (float s : signal) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

// Sums in double so that long signals don't lose small squares; samples of 1 and -1 give 1.
inline double Rms(std::span<const float> signal) {
    double sum = 0.0;
    for (float s : signal) {
        sum += static_cast<double>(s) * s;
    }
    return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

}  // namespace TestSupport
