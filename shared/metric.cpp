// Metric algebra: building metrics, diagonal forms and the simultaneous
// reduction of two metrics. Every formula keeps the order in which it is
// usually written, so that results are reproducible to the last bit.
#include <cmath>

#include "context.h"
#include "metric.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 70000;

// Eigenvector of N for mu, from the better-conditioned row of N - mu I.
void eigenvector(double n11, double n12, double n21, double n22, double mu, double e[2]) {
  // l1 and l2 are the lengths of the rows of N - mu I; a vector perpendicular to a row is an
  // eigenvector, and dividing by the longer row makes it unit length. Both are 0 only when N = mu
  // I, which reduc_simu settles before calling here.
  const double l1 = std::sqrt((mu - n11) * (mu - n11) + n12 * n12);
  const double l2 = std::sqrt((mu - n22) * (mu - n22) + n21 * n21);
  if (l1 > l2) {
    e[0] = n12 / l1;
    e[1] = (mu - n11) / l1;
  } else {
    e[0] = (mu - n22) / l2;
    e[1] = n21 / l2;
  }
}
}  // namespace

void theta_to_met(double theta, double h1, double h2, double met[3]) {
  const double lambda[2] = {1.0 / (h1 * h1), 1.0 / (h2 * h2)};
  const double u[2] = {std::cos(theta), std::sin(theta)};
  dediag_ortho(lambda, u, met);
}

// u must be a unit vector, as nothing normalises it here; lambda[1] belongs to the perpendicular
// (-s, c).
void dediag_ortho(const double lambda[2], const double u[2], double met[3]) {
  const double c = u[0], s = u[1];
  met[0] = lambda[0] * (c * c) + lambda[1] * (s * s);
  met[1] = (lambda[0] - lambda[1]) * c * s;
  met[2] = lambda[0] * (s * s) + lambda[1] * (c * c);
}

void dediag_gen(const double lambda[2], const double p[4], double met[3]) {
  // The directions are (p[0], p[1]) and (p[2], p[3]). They need be neither unit nor orthogonal,
  // since d2 makes up for their scale, but parallel ones give d = 0 and a division by zero.
  const double d = p[0] * p[3] - p[1] * p[2];
  const double d2 = d * d;
  met[0] = (lambda[0] * (p[3] * p[3]) + lambda[1] * (p[1] * p[1])) / d2;
  met[1] = -(lambda[0] * p[2] * p[3] + lambda[1] * p[0] * p[1]) / d2;
  met[2] = (lambda[0] * (p[2] * p[2]) + lambda[1] * (p[0] * p[0])) / d2;
}

// Evaluates e'Me for both vectors of p. The cross term between them is not computed, so dediag_gen
// restores met from lambda only if p diagonalises it.
void donner_diag(const double met[3], const double p[4], double lambda[2]) {
  lambda[0] = met[0] * (p[0] * p[0]) + 2 * met[1] * p[0] * p[1] + met[2] * (p[1] * p[1]);
  lambda[1] = met[0] * (p[2] * p[2]) + 2 * met[1] * p[2] * p[3] + met[2] * (p[3] * p[3]);
}

void reduc_simu(tqw& w, const double m1[3], const double m2[3], double p[4]) {
  const double a1 = m1[0], b1 = m1[1], c1 = m1[2];
  const double a2 = m2[0], b2 = m2[1], c2 = m2[2];
  const double d1 = a1 * c1 - b1 * b1;
  // M1 is inverted below, so a singular one is refused; p is then left unset.
  if (d1 == 0) {
    TQ_RAISE(w, TQ_NUMERIC, "reduc_simu1 %1.16e %1.16e %1.16e\nreduc_simu2 %1.16e %1.16e %1.16e\n",
             a1, b1, c1, a2, b2, c2);
    return;
  }
  // N = M1^-1 M2
  const double n11 = (c1 * a2 - b1 * b2) / d1;
  const double n12 = (c1 * b2 - b1 * c2) / d1;
  const double n21 = (a1 * b2 - b1 * a2) / d1;
  const double n22 = (a1 * c2 - b1 * b2) / d1;
  const double delta = (n11 - n22) * (n11 - n22) + 4 * n12 * n21;
  // For two positive definite metrics delta cannot be negative except by rounding, and is then
  // taken as a double eigenvalue.
  const double r = delta > 0 ? std::sqrt(delta) : 0.0;
  const double mu1 = (n11 + n22 + r) / 2;
  if (mu1 == 0) {
    TQ_RAISE(w, TQ_NUMERIC, "reduc_simu3 %1.16e %1.16e %1.16e\nreduc_simu4 %1.16e %1.16e %1.16e\n",
             a1, b1, c1, a2, b2, c2);
    return;
  }
  // The gap is judged relative to mu1, so scaling either metric does not change the choice. Close
  // eigenvalues would leave both rows in eigenvector near zero. Here (1, 0) and (-b1, a1) / n
  // satisfy e1'M1e2 = 0, and n is not 0 because d1 is not.
  if (r / mu1 < 1e-10) {
    // coincident eigenvalues: any M1-orthogonal pair will do
    const double n = std::sqrt(a1 * a1 + b1 * b1);
    p[0] = 1;
    p[1] = 0;
    p[2] = -b1 / n;
    p[3] = a1 / n;
    return;
  }
  const double mu2 = (n11 + n22 - r) / 2;
  eigenvector(n11, n12, n21, n22, mu2, p);      // e1, the smaller eigenvalue
  eigenvector(n11, n12, n21, n22, mu1, p + 2);  // e2
}

void intersec_met(tqw& w, const double m1[3], const double m2[3], double met[3]) {
  double p[4];
  reduc_simu(w, m1, m2, p);
  // p holds nothing usable after an error, so met stays untouched; an error already in w on entry
  // has the same effect.
  if (w.status) return;
  double l1[2], l2[2];
  donner_diag(m1, p, l1);
  donner_diag(m2, p, l2);
  // The larger value is the smaller size, so the result asks for the finer of the two in both
  // directions. (4, 0, 1) with (1, 0, 9) gives l1 = (4, 1), l2 = (1, 9), lambda = (4, 9) and met
  // (4, 0, 9).
  const double lambda[2] = {l1[0] > l2[0] ? l1[0] : l2[0], l1[1] > l2[1] ? l1[1] : l2[1]};
  dediag_gen(lambda, p, met);
}
