// Metric algebra (metric.cpp). A metric is (m11, m12, m22); diagonal values
// (l1, l2); a basis (e1x, e1y, e2x, e2y), the columns of P = [e1 e2].
#pragma once

struct tqw;

// Metric with size h1 along (cos theta, sin theta) and h2 across it.
void theta_to_met(double theta, double h1, double h2, double met[3]);
// Metric with values lambda[0] along u and lambda[1] along its perpendicular.
void dediag_ortho(const double lambda[2], const double u[2], double met[3]);
// Metric M with P^T M P = diag(lambda).
void dediag_gen(const double lambda[2], const double p[4], double met[3]);
// lambda_i = e_i^T M e_i.
void donner_diag(const double met[3], const double p[4], double lambda[2]);
// A basis in which m1 and m2 are both diagonal; status 7 when it fails
// (p not written).
void reduc_simu(tqw& w, const double m1[3], const double m2[3], double p[4]);
// The smaller of the two sizes in every direction of the common basis.
void intersec_met(tqw& w, const double m1[3], const double m2[3], double met[3]);
