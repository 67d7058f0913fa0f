#include "core/math/color_okhsl.h"

#include <cfloat>
#include <cmath>

namespace OkColor {

struct Lab {
	float L, a, b;
};
struct LC {
	float L, C;
};
struct ST {
	float S, T;
};
struct Cs {
	float C_0, C_mid, C_max;
};

const float ok_pi = 3.14159265358979323846f;

float srgb_encode(float p_x) {
	return 0.0031308f >= p_x ? 12.92f * p_x : 1.055f * powf(p_x, 0.4166666666666667f) - 0.055f;
}

float srgb_decode(float p_x) {
	return 0.04045f < p_x ? powf((p_x + 0.055f) / 1.055f, 2.4f) : p_x / 12.92f;
}

Lab linear_srgb_to_oklab(const RGB &p_c) {
	float l = 0.4122214708f * p_c.r + 0.5363325363f * p_c.g + 0.0514459929f * p_c.b;
	float m = 0.2119034982f * p_c.r + 0.6806995451f * p_c.g + 0.1073969566f * p_c.b;
	float s = 0.0883024619f * p_c.r + 0.2817188376f * p_c.g + 0.6299787005f * p_c.b;
	float l_ = cbrtf(l);
	float m_ = cbrtf(m);
	float s_ = cbrtf(s);
	return {
		0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
		1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
		0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_,
	};
}

RGB oklab_to_linear_srgb(const Lab &p_c) {
	float l_ = p_c.L + 0.3963377774f * p_c.a + 0.2158037573f * p_c.b;
	float m_ = p_c.L - 0.1055613458f * p_c.a - 0.0638541728f * p_c.b;
	float s_ = p_c.L - 0.0894841775f * p_c.a - 1.2914855480f * p_c.b;
	float l = l_ * l_ * l_;
	float m = m_ * m_ * m_;
	float s = s_ * s_ * s_;
	return {
		+4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
		-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
		-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s,
	};
}

// The largest saturation S = C / L of the hue (a, b) (a unit vector) that
// stays in sRGB: a polynomial fit refined by one Halley step.
float compute_max_saturation(float a, float b) {
	float k0, k1, k2, k3, k4, wl, wm, ws;
	if (-1.88170328f * a - 0.80936493f * b > 1) {
		// Red goes below zero first.
		k0 = +1.19086277f;
		k1 = +1.76576728f;
		k2 = +0.59662641f;
		k3 = +0.75515197f;
		k4 = +0.56771245f;
		wl = +4.0767416621f;
		wm = -3.3077115913f;
		ws = +0.2309699292f;
	} else if (1.81444104f * a - 1.19445276f * b > 1) {
		// Green.
		k0 = +0.73956515f;
		k1 = -0.45954404f;
		k2 = +0.08285427f;
		k3 = +0.12541070f;
		k4 = +0.14503204f;
		wl = -1.2684380046f;
		wm = +2.6097574011f;
		ws = -0.3413193965f;
	} else {
		// Blue.
		k0 = +1.35733652f;
		k1 = -0.00915799f;
		k2 = -1.15130210f;
		k3 = -0.50559606f;
		k4 = +0.00692167f;
		wl = -0.0041960863f;
		wm = -0.7034186147f;
		ws = +1.7076147010f;
	}

	float S = k0 + k1 * a + k2 * b + k3 * a * a + k4 * a * b;

	float k_l = +0.3963377774f * a + 0.2158037573f * b;
	float k_m = -0.1055613458f * a - 0.0638541728f * b;
	float k_s = -0.0894841775f * a - 1.2914855480f * b;

	float l_ = 1.f + S * k_l;
	float m_ = 1.f + S * k_m;
	float s_ = 1.f + S * k_s;

	float l = l_ * l_ * l_;
	float m = m_ * m_ * m_;
	float s = s_ * s_ * s_;

	float l_dS = 3.f * k_l * l_ * l_;
	float m_dS = 3.f * k_m * m_ * m_;
	float s_dS = 3.f * k_s * s_ * s_;

	float l_dS2 = 6.f * k_l * k_l * l_;
	float m_dS2 = 6.f * k_m * k_m * m_;
	float s_dS2 = 6.f * k_s * k_s * s_;

	float f = wl * l + wm * m + ws * s;
	float f1 = wl * l_dS + wm * m_dS + ws * s_dS;
	float f2 = wl * l_dS2 + wm * m_dS2 + ws * s_dS2;

	S = S - f * f1 / (f1 * f1 - 0.5f * f * f2);
	return S;
}

LC find_cusp(float a, float b) {
	float S_cusp = compute_max_saturation(a, b);
	// Scale so the largest linear channel reaches 1.
	RGB rgb_at_max = oklab_to_linear_srgb({ 1, S_cusp * a, S_cusp * b });
	float L_cusp = cbrtf(1.f / fmaxf(fmaxf(rgb_at_max.r, rgb_at_max.g), rgb_at_max.b));
	float C_cusp = L_cusp * S_cusp;
	return { L_cusp, C_cusp };
}

// Where the line L = L0 * (1 - t) + t * L1, C = t * C1 leaves the gamut.
float find_gamut_intersection(float a, float b, float L1, float C1, float L0, const LC &cusp) {
	float t;
	if (((L1 - L0) * cusp.C - (cusp.L - L0) * C1) <= 0.f) {
		// Lower half: the triangle is exact.
		t = cusp.C * L0 / (C1 * cusp.L + cusp.C * (L0 - L1));
	} else {
		// Upper half: intersect the triangle, then one Halley step.
		t = cusp.C * (L0 - 1.f) / (C1 * (cusp.L - 1.f) + cusp.C * (L0 - L1));

		float dL = L1 - L0;
		float dC = C1;

		float k_l = +0.3963377774f * a + 0.2158037573f * b;
		float k_m = -0.1055613458f * a - 0.0638541728f * b;
		float k_s = -0.0894841775f * a - 1.2914855480f * b;

		float l_dt = dL + dC * k_l;
		float m_dt = dL + dC * k_m;
		float s_dt = dL + dC * k_s;

		float L = L0 * (1.f - t) + t * L1;
		float C = t * C1;

		float l_ = L + C * k_l;
		float m_ = L + C * k_m;
		float s_ = L + C * k_s;

		float l = l_ * l_ * l_;
		float m = m_ * m_ * m_;
		float s = s_ * s_ * s_;

		float ldt = 3 * l_dt * l_ * l_;
		float mdt = 3 * m_dt * m_ * m_;
		float sdt = 3 * s_dt * s_ * s_;

		float ldt2 = 6 * l_dt * l_dt * l_;
		float mdt2 = 6 * m_dt * m_dt * m_;
		float sdt2 = 6 * s_dt * s_dt * s_;

		float r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s - 1;
		float r1 = 4.0767416621f * ldt - 3.3077115913f * mdt + 0.2309699292f * sdt;
		float r2 = 4.0767416621f * ldt2 - 3.3077115913f * mdt2 + 0.2309699292f * sdt2;

		float u_r = r1 / (r1 * r1 - 0.5f * r * r2);
		float t_r = -r * u_r;

		float g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s - 1;
		float g1 = -1.2684380046f * ldt + 2.6097574011f * mdt - 0.3413193965f * sdt;
		float g2 = -1.2684380046f * ldt2 + 2.6097574011f * mdt2 - 0.3413193965f * sdt2;

		float u_g = g1 / (g1 * g1 - 0.5f * g * g2);
		float t_g = -g * u_g;

		float bl = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s - 1;
		float b1 = -0.0041960863f * ldt - 0.7034186147f * mdt + 1.7076147010f * sdt;
		float b2 = -0.0041960863f * ldt2 - 0.7034186147f * mdt2 + 1.7076147010f * sdt2;

		float u_b = b1 / (b1 * b1 - 0.5f * bl * b2);
		float t_b = -bl * u_b;

		t_r = u_r >= 0.f ? t_r : FLT_MAX;
		t_g = u_g >= 0.f ? t_g : FLT_MAX;
		t_b = u_b >= 0.f ? t_b : FLT_MAX;

		t += fminf(t_r, fminf(t_g, t_b));
	}
	return t;
}

const float toe_k1 = 0.206f;
const float toe_k2 = 0.03f;
const float toe_k3 = (1.f + toe_k1) / (1.f + toe_k2);

float toe(float x) {
	return 0.5f * (toe_k3 * x - toe_k1 + sqrtf((toe_k3 * x - toe_k1) * (toe_k3 * x - toe_k1) + 4 * toe_k2 * toe_k3 * x));
}

float toe_inv(float x) {
	return (x * x + toe_k1 * x) / (toe_k3 * (x + toe_k2));
}

ST to_ST(const LC &cusp) {
	return { cusp.C / cusp.L, cusp.C / (1 - cusp.L) };
}

// A smooth approximation of the cusp, with S_mid < S_max and T_mid < T_max.
ST get_ST_mid(float a_, float b_) {
	float S = 0.11516993f + 1.f / (+7.44778970f + 4.15901240f * b_ + a_ * (-2.19557347f + 1.75198401f * b_ + a_ * (-2.13704948f - 10.02301043f * b_ + a_ * (-4.24894561f + 5.38770819f * b_ + 4.69891013f * a_))));
	float T = 0.11239642f + 1.f / (+1.61320320f - 0.68124379f * b_ + a_ * (+0.40370612f + 0.90148123f * b_ + a_ * (-0.27087943f + 0.61223990f * b_ + a_ * (+0.00299215f - 0.45399568f * b_ - 0.14661872f * a_))));
	return { S, T };
}

Cs get_Cs(float L, float a_, float b_) {
	LC cusp = find_cusp(a_, b_);

	float C_max = find_gamut_intersection(a_, b_, L, 1, L, cusp);
	ST ST_max = to_ST(cusp);

	// Compensates for the curved part of the gamut's shape.
	float k = C_max / fminf((L * ST_max.S), (1 - L) * ST_max.T);

	float C_mid;
	{
		ST ST_mid = get_ST_mid(a_, b_);
		// A soft minimum keeps the chroma smooth.
		float C_a = L * ST_mid.S;
		float C_b = (1.f - L) * ST_mid.T;
		C_mid = 0.9f * k * sqrtf(sqrtf(1.f / (1.f / (C_a * C_a * C_a * C_a) + 1.f / (C_b * C_b * C_b * C_b))));
	}

	float C_0;
	{
		// The shape is the same for every hue here: average S and T.
		float C_a = L * 0.4f;
		float C_b = (1.f - L) * 0.8f;
		C_0 = sqrtf(1.f / (1.f / (C_a * C_a) + 1.f / (C_b * C_b)));
	}
	return { C_0, C_mid, C_max };
}

// The saturation mapping's mid point.
const float ok_mid = 0.8f;
const float ok_mid_inv = 1.25f;

RGB okhsl_to_srgb(const HSL &p_hsl) {
	float h = p_hsl.h;
	float s = p_hsl.s;
	float l = p_hsl.l;
	if (l == 1.0f) {
		return { 1.f, 1.f, 1.f };
	} else if (l == 0.f) {
		return { 0.f, 0.f, 0.f };
	}

	float a_ = cosf(2.f * ok_pi * h);
	float b_ = sinf(2.f * ok_pi * h);
	float L = toe_inv(l);

	Cs cs = get_Cs(L, a_, b_);
	float C_0 = cs.C_0;
	float C_mid = cs.C_mid;
	float C_max = cs.C_max;

	float C, t, k_0, k_1, k_2;
	if (s < ok_mid) {
		t = ok_mid_inv * s;
		k_1 = ok_mid * C_0;
		k_2 = (1.f - k_1 / C_mid);
		C = t * k_1 / (1.f - k_2 * t);
	} else {
		t = (s - ok_mid) / (1 - ok_mid);
		k_0 = C_mid;
		k_1 = (1.f - ok_mid) * C_mid * C_mid * ok_mid_inv * ok_mid_inv / C_0;
		k_2 = (1.f - (k_1) / (C_max - C_mid));
		C = k_0 + t * k_1 / (1.f - k_2 * t);
	}

	RGB rgb = oklab_to_linear_srgb({ L, C * a_, C * b_ });
	return { srgb_encode(rgb.r), srgb_encode(rgb.g), srgb_encode(rgb.b) };
}

HSL srgb_to_okhsl(const RGB &p_rgb) {
	if (p_rgb.r == 0 && p_rgb.g == 0 && p_rgb.b == 0) {
		return { 0, 0, 0 };
	}
	Lab lab = linear_srgb_to_oklab({ srgb_decode(p_rgb.r), srgb_decode(p_rgb.g), srgb_decode(p_rgb.b) });

	float C = sqrtf(lab.a * lab.a + lab.b * lab.b);
	float L = lab.L;
	if (C == 0) {
		// A grey: no hue, no saturation.
		return { 0, 0, toe(L) };
	}
	float a_ = lab.a / C;
	float b_ = lab.b / C;
	float h = 0.5f + atan2f(-lab.b, -lab.a) / (2.f * ok_pi);

	Cs cs = get_Cs(L, a_, b_);
	float C_0 = cs.C_0;
	float C_mid = cs.C_mid;
	float C_max = cs.C_max;

	float s;
	if (C < C_mid) {
		float k_1 = ok_mid * C_0;
		float k_2 = (1.f - k_1 / C_mid);
		float t = C / (k_1 + k_2 * C);
		s = t * ok_mid;
	} else {
		float k_0 = C_mid;
		float k_1 = (1.f - ok_mid) * C_mid * C_mid * ok_mid_inv * ok_mid_inv / C_0;
		float k_2 = (1.f - (k_1) / (C_max - C_mid));
		float t = (C - k_0) / (k_1 + k_2 * (C - k_0));
		s = ok_mid + (1.f - ok_mid) * t;
	}
	return { h, s, toe(L) };
}

} // namespace OkColor
