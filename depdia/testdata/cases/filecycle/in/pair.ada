with Xray;
package Alpha is
end Alpha;
package Beta is
end Beta;
